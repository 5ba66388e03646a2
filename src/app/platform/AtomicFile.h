#pragma once

#include <filesystem>
#include <string>

// Writes a whole file so that readers see either the old or the new content, never
// a half-written one: a temporary file in the same folder, flushed, then renamed over
// the target. An existing target keeps its permissions.
// To be replaced by the team's document writer (DocumentWriter::WriteText) once it lands.
class AtomicFile {
public:
    // False, with an error line in the log, when the file could not be written; the
    // previous content is then untouched.
    static bool WriteText(const std::filesystem::path& file, const std::string& text);
};
