/*
 * Splits a Git blob's bytes into text lines for display, or gives only a note for binary content.
 * Text beyond MaxBytes is cut at the last newline that fits, with a note of both sizes.
 */
#include "packages/BlobLines.h"

#include <fmt/format.h>

namespace Corvantis::Git {

namespace {

// "12 bytes", "3.4 KiB", "1.2 MiB".
std::string sizeText(std::size_t bytes)
{
    // Examples: 1023 gives "1023 bytes", 1536 gives "1.5 KiB".
    if (bytes < 1024)
        return fmt::format("{} bytes", bytes);
    if (bytes < 1024 * 1024)
        return fmt::format("{:.1f} KiB", static_cast<double>(bytes) / 1024.0);
    return fmt::format("{:.1f} MiB", static_cast<double>(bytes) / (1024.0 * 1024.0));
}

} // namespace

BlobLines BlobLines::FromBlob(const git_blob* blob)
{
    const auto* data = static_cast<const char*>(git_blob_rawcontent(blob));
    const auto size = static_cast<std::size_t>(git_blob_rawsize(blob));
    // Without data the result has neither lines nor a note.
    if (data == nullptr)
        return {};
    return FromBytes(std::string_view(data, size), git_blob_is_binary(blob) != 0);
}

BlobLines BlobLines::FromBytes(std::string_view content, bool libraryCallsBinary)
{
    BlobLines result;
    // Either the library's verdict or any NUL byte marks the content as binary.
    if (libraryCallsBinary || content.find('\0') != std::string_view::npos) {
        result.note = fmt::format("Binary file, {}: not shown.", sizeText(content.size()));
        return result;
    }
    std::string_view shown = content;
    if (content.size() > MaxBytes) {
        // Searching back from MaxBytes - 1 keeps at most MaxBytes bytes ending just after a
        // newline; with no newline in that range the cut falls mid-line at MaxBytes.
        const std::size_t lastLineEnd = content.rfind('\n', MaxBytes - 1);
        shown = content.substr(0, lastLineEnd == std::string_view::npos ? MaxBytes : lastLineEnd + 1);
        result.note = fmt::format("Large file, {}: only its first {} are shown.", sizeText(content.size()),
                                  sizeText(shown.size()));
    }
    // A trailing newline adds no empty last line: "a\nb\n" gives "a" and "b", "a\n\nb" gives "a",
    // "" and "b", and empty content gives none.
    std::size_t start = 0;
    while (start < shown.size()) {
        const std::size_t end = shown.find('\n', start);
        if (end == std::string_view::npos) {
            result.lines.emplace_back(shown.substr(start));
            break;
        }
        result.lines.emplace_back(shown.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

} // namespace Corvantis::Git
