#include "app/platform/FileReader.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Corvantis::Platform {

namespace {

// Reads to the end of the file, stopping once it holds more than maxBytes (a file
// may grow while it is read).
FileReader::Outcome readAll(int descriptor, std::string& text, std::size_t maxBytes)
{
    std::size_t used = 0;
    ssize_t got = 0;
    do {
        if (text.size() - used < 4096)
            text.resize(std::max<std::size_t>(16384, text.size() * 2));
        got = ::read(descriptor, text.data() + used, text.size() - used);
        if (got > 0)
            used += static_cast<std::size_t>(got);
    } while ((got > 0 && used <= maxBytes) || (got < 0 && errno == EINTR));
    text.resize(used);
    if (used > maxBytes)
        return FileReader::Outcome::TooLarge;
    return got == 0 ? FileReader::Outcome::Read : FileReader::Outcome::Failed;
}

} // namespace

FileReader::FileReader() : folder(AT_FDCWD) {}

FileReader::FileReader(const std::filesystem::path& path, Links links)
    : folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (links == Links::Refuse ? O_NOFOLLOW : 0)))
{
}

FileReader::~FileReader()
{
    if (folder >= 0)
        ::close(folder);
}

bool FileReader::IsOpen() const { return folder != -1; }

FileReader::Outcome FileReader::Read(const std::string& name, Links links, std::string& text,
                                     std::size_t maxBytes) const
{
    // Non-blocking, so that opening a FIFO does not wait for a writer.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (links == Links::Refuse ? O_NOFOLLOW : 0);
    const int descriptor = ::openat(folder, name.c_str(), flags);
    if (descriptor < 0) {
        if (errno == ELOOP && links == Links::Refuse)
            return Outcome::Link;
        return errno == ENOENT ? Outcome::Missing : Outcome::Failed;
    }
    struct stat status {};
    Outcome outcome = Outcome::Read;
    if (::fstat(descriptor, &status) != 0)
        outcome = Outcome::Failed;
    else if (!S_ISREG(status.st_mode))
        outcome = Outcome::NotRegular;
    else if (static_cast<std::uint64_t>(status.st_size) > maxBytes)
        outcome = Outcome::TooLarge;
    else
        outcome = readAll(descriptor, text, maxBytes);
    ::close(descriptor);
    return outcome;
}

const char* FileReader::Describe(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Read: return "read";
    case Outcome::Link: return "it is a link";
    case Outcome::NotRegular: return "it is not a regular file";
    case Outcome::Missing: return "no such file";
    case Outcome::TooLarge: return "the file is too large";
    case Outcome::Failed: break;
    }
    return "it cannot be read";
}

} // namespace Corvantis::Platform
