/*
 * Builds and checks file stamps from stat results. Of copies identity, size and nanosecond
 * modification time and marks the stamp known. DigestOf hashes bytes with 128-bit XXH3, and
 * Matches compares a later stat result field by field.
 */
#include "app/platform/FileStamp.h"

#include <sys/stat.h>
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace Corvantis::Platform {

FileStamp FileStamp::Of(const struct stat& status, const Digest& digest)
{
    FileStamp stamp;
    stamp.device = status.st_dev;
    stamp.inode = status.st_ino;
    stamp.size = static_cast<std::uint64_t>(status.st_size);
    stamp.modifiedSeconds = status.st_mtim.tv_sec;
    stamp.modifiedNanoseconds = status.st_mtim.tv_nsec;
    stamp.digest = digest;
    stamp.known = true;
    return stamp;
}

FileStamp::Digest FileStamp::DigestOf(std::string_view bytes)
{
    const XXH128_hash_t hash = XXH3_128bits(bytes.data(), bytes.size());
    return {hash.low64, hash.high64};
}

bool FileStamp::Matches(const struct stat& status) const
{
    // An unknown stamp or a non-regular file never matches, even when every field is equal.
    return known && S_ISREG(status.st_mode) && device == status.st_dev && inode == status.st_ino &&
        size == static_cast<std::uint64_t>(status.st_size) && modifiedSeconds == status.st_mtim.tv_sec &&
        modifiedNanoseconds == status.st_mtim.tv_nsec;
}

} // namespace Corvantis::Platform
