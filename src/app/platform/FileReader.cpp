#include "app/platform/FileReader.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Corvantis::Platform {

namespace {

// Reads to the end of the file; false on an error.
bool readAll(int descriptor, std::string& text)
{
    std::size_t used = 0;
    ssize_t got = 0;
    do {
        if (text.size() - used < 4096)
            text.resize(std::max<std::size_t>(16384, text.size() * 2));
        got = ::read(descriptor, text.data() + used, text.size() - used);
        if (got > 0)
            used += static_cast<std::size_t>(got);
    } while (got > 0 || (got < 0 && errno == EINTR));
    text.resize(used);
    return got == 0;
}

} // namespace

FileReader::FileReader() : folder(AT_FDCWD) {}

FileReader::FileReader(const std::filesystem::path& path)
    : folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
}

FileReader::~FileReader()
{
    if (folder >= 0)
        ::close(folder);
}

bool FileReader::IsOpen() const { return folder != -1; }

FileReader::Outcome FileReader::Read(const std::string& name, Links links, std::string& text) const
{
    // Non-blocking, so that opening a FIFO does not wait for a writer.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (links == Links::Refuse ? O_NOFOLLOW : 0);
    const int descriptor = ::openat(folder, name.c_str(), flags);
    if (descriptor < 0)
        return errno == ELOOP && links == Links::Refuse ? Outcome::Link : Outcome::Failed;
    struct stat status {};
    Outcome outcome = Outcome::Read;
    if (::fstat(descriptor, &status) != 0)
        outcome = Outcome::Failed;
    else if (!S_ISREG(status.st_mode))
        outcome = Outcome::NotRegular;
    else if (!readAll(descriptor, text))
        outcome = Outcome::Failed;
    ::close(descriptor);
    return outcome;
}

} // namespace Corvantis::Platform
