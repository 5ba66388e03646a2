#include "app/platform/FileReader.h"

#include "app/platform/RegularFile.h"

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace Corvantis::Platform {

namespace {

// Reads to the end of the file, stopping once it holds more than maxBytes (a file
// may grow while it is read).
FileReader::Outcome readAll(RegularFile& file, std::string& text, std::size_t maxBytes)
{
    std::size_t used = 0;
    do {
        if (text.size() - used < 4096)
            text.resize(std::max<std::size_t>(16384, text.size() * 2));
        const std::size_t wanted = text.size() - used;
        const std::size_t got = file.ReadAt(used, text.data() + used, wanted);
        used += got;
        if (got < wanted)
            break;
    } while (used <= maxBytes);
    text.resize(used);
    if (used > maxBytes)
        return FileReader::Outcome::TooLarge;
    return file.Error().empty() ? FileReader::Outcome::Read : FileReader::Outcome::Failed;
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
    RegularFile file;
    const Outcome opened = file.OpenIn(*this, name, links);
    if (opened != Outcome::Read)
        return opened;
    if (file.Size() > maxBytes)
        return Outcome::TooLarge;
    return readAll(file, text, maxBytes);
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
