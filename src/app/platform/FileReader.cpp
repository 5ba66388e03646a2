#include "app/platform/FileReader.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Corvantis::Platform {

namespace {

// Reads the file, which held `size` bytes when it was opened: to that size, or on
// to its end when it grew meanwhile, stopping once it holds more than maxBytes.
// The buffer only grows (and is only cleared where it grows), so a reader that
// reads many small files writes no more than their bytes.
FileReader::Outcome readAll(int descriptor, std::string& text, std::size_t size, std::size_t maxBytes)
{
    std::size_t used = 0;
    if (text.size() <= size)
        text.resize(size + 1);
    for (;;) {
        if (used == text.size())
            text.resize(std::max<std::size_t>(16384, text.size() * 2));
        const std::size_t wanted = text.size() - used;
        const ssize_t got = ::read(descriptor, text.data() + used, wanted);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            text.resize(used);
            return FileReader::Outcome::Failed;
        }
        used += static_cast<std::size_t>(got);
        // A read that stops short at the size the file had is at its end: asking
        // again would only be told so.
        const bool atEnd = got == 0 || (used == size && static_cast<std::size_t>(got) < wanted);
        if (used > maxBytes || atEnd)
            break;
    }
    text.resize(used);
    return used > maxBytes ? FileReader::Outcome::TooLarge : FileReader::Outcome::Read;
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
    return ReadAt(folder, name.c_str(), links, text, maxBytes);
}

FileReader::Outcome FileReader::ReadAt(int folderDescriptor, const char* name, Links links, std::string& text,
                                       std::size_t maxBytes)
{
    // Non-blocking, so that opening a FIFO does not wait for a writer.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (links == Links::Refuse ? O_NOFOLLOW : 0);
    const int descriptor = ::openat(folderDescriptor, name, flags);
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
        outcome = readAll(descriptor, text, static_cast<std::size_t>(status.st_size), maxBytes);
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
