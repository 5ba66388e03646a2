/*
 * Accepts a file only after fstat on the already open descriptor shows that it is a regular file.
 * Open returns a stdio stream with O_NONBLOCK cleared again. ReadAt reads a whole file into a
 * string, up to a size limit, relative to a folder descriptor. Read is ReadAt relative to the
 * working folder.
 */
#include "app/RegularFile.h"

#include "app/FileDescriptor.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Why the open file cannot be read as a regular file; empty when it can. The
// file's status is left in `status`.
std::string refusal(int descriptor, struct stat& status)
{
    // Checking the open descriptor, not the path, means the file that is checked is the same file
    // that is then read.
    if (::fstat(descriptor, &status) != 0)
        return std::strerror(errno);
    if (S_ISDIR(status.st_mode))
        return "it is a folder";
    if (!S_ISREG(status.st_mode))
        return "it is not a regular file";
    return {};
}
} // namespace

RegularFile::Stream RegularFile::Open(const std::string& path, std::string& error)
{
    // A null stream that has fclose as its deleter. It is returned on every failure, so callers
    // only need to test for null.
    Stream none(nullptr, &std::fclose);
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        error = std::strerror(errno);
        return none;
    }
    struct stat status {};
    if (std::string reason = refusal(descriptor, status); !reason.empty()) {
        error = std::move(reason);
        ::close(descriptor);
        return none;
    }
    // Reads of a regular file never block; the flag only mattered for the open.
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    // On success the stream owns the descriptor and fclose will close it. On failure nothing owns
    // it yet, so it is closed by hand.
    std::FILE* stream = ::fdopen(descriptor, "rb");
    if (stream == nullptr) {
        error = std::strerror(errno);
        ::close(descriptor);
        return none;
    }
    return Stream(stream, &std::fclose);
}

std::string RegularFile::Read(const char* file, std::size_t maxBytes) { return ReadAt(AT_FDCWD, file, maxBytes); }

std::string RegularFile::ReadAt(int folder, const char* file, std::size_t maxBytes)
{
    // With O_NOFOLLOW, openat fails when the named file is itself a symbolic link. Links in the
    // folders above it are still followed.
    const FileDescriptor descriptor(::openat(folder, file, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!descriptor.IsOpen())
        throw std::system_error(errno, std::generic_category(), "Cannot open the file");
    struct stat status {};
    if (const std::string reason = refusal(descriptor.Get(), status); !reason.empty())
        throw std::runtime_error("Cannot read the file: " + reason);
    // The size is checked before any memory is allocated, so an oversized file costs nothing. A
    // maxBytes of 0 admits only empty files.
    if (static_cast<std::size_t>(status.st_size) > maxBytes)
        throw std::runtime_error("The file is larger than " + std::to_string(maxBytes) + " bytes");

    std::string text(static_cast<std::size_t>(status.st_size), '\0');
    std::size_t used = 0;
    while (used < text.size()) {
        const ssize_t got = ::read(descriptor.Get(), text.data() + used, text.size() - used);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw std::system_error(errno, std::generic_category(), "Cannot read the file");
        // A zero-byte read means end of file was reached before st_size bytes arrived. The loop
        // stops instead of spinning.
        if (got == 0)
            break;
        used += static_cast<std::size_t>(got);
    }
    // A file that shrank meanwhile gives what it still had.
    text.resize(used);
    return text;
}
