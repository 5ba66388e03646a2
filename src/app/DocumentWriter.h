#pragma once

#include <filesystem>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

// Writes the editor's documents so that a crash or a full disk never leaves a
// half-written file: the text goes to a temporary file in the same folder, is
// flushed to disk, and then replaces the target in one rename. On any failure
// the old file is untouched, an error line names the file, and false is returned.
class DocumentWriter {
public:
    // How far the text goes before the rename. Flushed waits until it is on the
    // disk. Cached leaves that to the system: for documents written by the
    // thousand (a scene's entity files), where a wait per file would stretch one
    // save into seconds; the rename still never leaves a half-written file.
    enum class Durability { Flushed, Cached };

    // Keys sorted (the JSON library keeps objects sorted), LF line ends, no line
    // break after the closing brace. Text that is not valid UTF-8 is written with
    // replacement characters instead of failing.
    static bool WriteJson(const std::filesystem::path& file, const nlohmann::json& document, int indent,
                          Durability durability = Durability::Flushed);

    // Any other text document (style file, layout files), written byte for byte.
    static bool WriteText(const std::filesystem::path& file, std::string_view text,
                          Durability durability = Durability::Flushed);
};
