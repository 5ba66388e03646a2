#pragma once

#include <array>
#include <cstdint>
#include <string_view>

struct stat;

namespace Corvantis::Platform {

// What a document's file was when the editor last read or wrote it whole: the
// file (device and inode), its size and modification time, and a digest of its
// bytes. While the file on disk is still that file, unchanged since, it holds those
// bytes, so a writer can tell without reading it whether a text would change it.
// As for version control tools, unchanged means the same file, size and
// modification time: a file rewritten in place to the same size within the clock
// tick of its stamp would pass for unchanged. Empty (not Known) for a file never
// read or written, or read while it changed.
struct FileStamp {
    using Digest = std::array<std::uint64_t, 2>;

    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    long modifiedNanoseconds = 0;
    Digest digest{};
    bool known = false;

    // The file described by `status`, holding bytes of that digest.
    static FileStamp Of(const struct stat& status, const Digest& digest);
    static Digest DigestOf(std::string_view bytes);

    bool Known() const { return known; }
    // Whether `status` describes the stamped file as it was stamped: the same file,
    // neither resized nor written since.
    bool Matches(const struct stat& status) const;
};

} // namespace Corvantis::Platform
