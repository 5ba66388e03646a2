#include "app/RegularFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Why the open file cannot be read as a regular file; empty when it can.
std::string refusal(int descriptor)
{
    struct stat status {};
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
    Stream none(nullptr, &std::fclose);
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        error = std::strerror(errno);
        return none;
    }
    if (std::string reason = refusal(descriptor); !reason.empty()) {
        error = std::move(reason);
        ::close(descriptor);
        return none;
    }
    // Reads of a regular file never block; the flag only mattered for the open.
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    std::FILE* stream = ::fdopen(descriptor, "rb");
    if (stream == nullptr) {
        error = std::strerror(errno);
        ::close(descriptor);
        return none;
    }
    return Stream(stream, &std::fclose);
}
