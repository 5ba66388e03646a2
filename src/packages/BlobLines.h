#pragma once

#include <git2.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Corvantis::Git {

// One version of a file as the diff viewer shows it: its text lines, or a note in
// their place (binary content), or the lines of its beginning and a note that the
// rest was cut.
struct BlobLines {
    // Content beyond this is not split into lines (cut at the last line end before it).
    static constexpr std::size_t MaxBytes = 1024 * 1024;

    // The blob's raw bytes by their recorded size (a zero byte is content, not an end).
    static BlobLines FromBlob(const git_blob* blob);
    // Content holding a zero byte, or that the git library calls binary, gives no
    // lines but a note. Text is split at each line feed; a carriage return before it
    // stays in the line, text after the last line feed is a last line, and no empty
    // line follows a final line feed.
    static BlobLines FromBytes(std::string_view content, bool libraryCallsBinary);

    std::vector<std::string> lines;
    // Empty when the lines are the whole file.
    std::string note;
};

} // namespace Corvantis::Git
