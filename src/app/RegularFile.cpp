#include "app/RegularFile.h"

#include "app/FileDescriptor.h"

#include <cerrno>
#include <stdexcept>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::string RegularFile::Read(const char* file, std::size_t maxBytes) { return ReadAt(AT_FDCWD, file, maxBytes); }

std::string RegularFile::ReadAt(int folder, const char* file, std::size_t maxBytes)
{
    // Non-blocking, so that opening a FIFO does not wait for a writer.
    const FileDescriptor descriptor(::openat(folder, file, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!descriptor.IsOpen())
        throw std::system_error(errno, std::generic_category(), "Cannot open the file");
    struct stat status {};
    if (::fstat(descriptor.Get(), &status) != 0)
        throw std::system_error(errno, std::generic_category(), "Cannot read the file");
    if (!S_ISREG(status.st_mode))
        throw std::runtime_error("Cannot read the file: it is not a regular file");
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
        if (got == 0)
            break;
        used += static_cast<std::size_t>(got);
    }
    // A file that shrank meanwhile gives what it still had.
    text.resize(used);
    return text;
}
