#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace Corvantis {

namespace Platform {
struct FileStamp;
}

// Writes the editor's documents so that a crash or a full disk never leaves a
// half-written file: the text goes to a temporary file in the same folder, is
// flushed to disk (unless the options say otherwise), and then replaces the
// target in one rename. The new file keeps the permissions of the one it replaces
// (of the file a replaced link led to), and has them from its creation on, before
// its first byte: a document its user made private stays private, and its text is
// never readable by anyone else, not even while it is written. A file that holds
// the text already is not written at all, nor is a link that leads to such a file:
// a save that changes one entity of a scene leaves the scene's other files as they
// were (their links, times and identity), as build tools and version control see
// them. On any failure the old file is untouched, an error line names the file,
// and false is returned.
class DocumentWriter {
public:
    // How a write treats the disk and links.
    struct Options {
        // Wait until the text is on the disk before the rename. Without it the
        // rename still never leaves a half-written file.
        bool flush;
        // A link in the target's place is followed and the file it points to is
        // replaced. Otherwise the link itself is replaced by the new file when the
        // text changes, so nothing outside the target's folder is ever written.
        bool followLinks;
    };
    // The editor's other documents (project files, the asset registry, materials,
    // animation files, layouts, the style file): each is a file of its own. A link
    // in a document's place (one a cloned project or an asset pack brought along)
    // is replaced, with a warning, once the text changes, and what it points to is
    // never written; only read, to tell whether the text changes (a link to a file
    // that holds the text already stays as it is).
    static constexpr Options Standard{true, false};
    // The user's own files outside any project: the desktop's files that other
    // programs share (the file associations, the recent documents) and the editor's
    // files in the user's settings folder (settings, recent projects, plugin list).
    // A link there is the user's own arrangement (such files kept with the user's
    // other settings elsewhere, in a repository of their own) and is followed: the
    // file it leads to is replaced beside itself, and the link stays.
    static constexpr Options UserFile{true, true};
    // Files written by the thousand into a folder a project may have crafted (a
    // scene's entity files): a wait on the disk per file would stretch one save
    // into seconds.
    static constexpr Options Bulk{false, false};

    // Keys sorted (the JSON library keeps objects sorted), LF line ends, no line
    // break after the closing brace. Text that is not valid UTF-8 is written with
    // replacement characters instead of failing. A document holding an infinite
    // or NaN number is refused, with the key that holds it in the error line: JSON
    // has no text for them, and written as null they could not be read back.
    static bool WriteJson(const std::filesystem::path& file, const nlohmann::json& document, int indent,
                          const Options& options = Standard, Platform::FileStamp* stamp = nullptr);

    // Where the document holds a number that is not finite: the keys and array
    // indices down to it joined by "/" (empty when the document is that number),
    // or nothing when every number is finite.
    static std::optional<std::string> FindNonFinite(const nlohmann::json& document);

    // Any other text document (style file, layout files), written byte for byte.
    // `stamp`, when given, is what the file was when last read or written whole
    // (Platform::FileStamp): a file still as stamped is not read to be compared, its
    // digest tells. For a link it describes the file the link leads to, as a reader
    // that follows the link stamps it. It receives what the file is afterwards, or
    // nothing known after a failure. For documents written again and again by the
    // thousand (a scene's entity files), which would otherwise each be read before
    // every save.
    static bool WriteText(const std::filesystem::path& file, std::string_view text, const Options& options = Standard,
                          Platform::FileStamp* stamp = nullptr);

    // Sets a document that was refused aside, so that a new one can take its place
    // and what it held is not lost: it is renamed to "<file name>.bak" or, when
    // earlier ones are there, to the first free name of "<file name>.bak.1",
    // ".bak.2", ...; nothing there is ever replaced. Renamed, not copied: nothing
    // is read, whatever stands there (a link stays a link and what it points to,
    // inside the folder or not, stays where it is; a FIFO or a file of any size
    // costs nothing). The new name; nothing, with an error line, when it could not
    // be renamed (it is then left as it is).
    static std::optional<std::filesystem::path> SetAside(const std::filesystem::path& file);
};

} // namespace Corvantis
