/*
 * Writes the text to a hidden temporary file beside the target, gives it the target's permissions,
 * flushes and closes it, and only then renames it over the target. Any failure removes the
 * temporary file and logs the first error seen.
 */
#include "app/platform/AtomicFile.h"

#include <spdlog/spdlog.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {
mode_t modeFor(const std::filesystem::path& file)
{
    // An existing target keeps its permission and special bits; a missing target gets 0644.
    struct stat existing {};
    if (::stat(file.c_str(), &existing) == 0)
        return existing.st_mode & 07777;
    return 0644;
}

bool writeAll(int descriptor, const std::string& text)
{
    std::size_t written = 0;
    // write may store fewer bytes than asked, so this loops on the rest; an interruption by a
    // signal retries.
    while (written < text.size()) {
        const ssize_t result = ::write(descriptor, text.data() + written, text.size() - written);
        if (result < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        written += static_cast<std::size_t>(result);
    }
    return true;
}
} // namespace

bool AtomicFile::WriteText(const std::filesystem::path& file, const std::string& text)
{
    // The temporary file sits in the target's folder so the rename stays within one file system.
    std::string pattern = (file.parent_path() / ("." + file.filename().string() + ".XXXXXX")).string();
    // mkstemp rewrites the trailing X's in place, so it needs a writable, null-terminated buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');

    const int descriptor = ::mkstemp(name.data());
    if (descriptor < 0) {
        spdlog::error("Failed to write {}: {}", file.string(), std::strerror(errno));
        return false;
    }
    // Only the first errno is kept, so a later close failure can't hide the real cause.
    int failure = 0;
    if (!writeAll(descriptor, text) || ::fchmod(descriptor, modeFor(file)) != 0 || ::fsync(descriptor) != 0)
        failure = errno;
    if (::close(descriptor) != 0 && failure == 0)
        failure = errno;
    if (failure == 0 && ::rename(name.data(), file.c_str()) != 0)
        failure = errno;
    if (failure != 0) {
        ::unlink(name.data());
        spdlog::error("Failed to write {}: {}", file.string(), std::strerror(failure));
        return false;
    }
    return true;
}
