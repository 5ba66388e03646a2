/*
 * Reads whole regular files by name relative to a held folder descriptor, or to the working folder
 * through AT_FDCWD. RegularFile opens and checks the name and reports its size, and a file already
 * over maxBytes is refused before any reading. Otherwise readAll fills the reused text buffer, and
 * a stamp is filled only when the bytes read equal the size seen at open. Explain and ExplainAt
 * turn an outcome into a message, querying the size again for TooLarge.
 */
#include "app/platform/FileReader.h"

#include "app/platform/FileLimits.h"
#include "app/platform/RegularFile.h"

#include <algorithm>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Corvantis::Platform {

namespace {

// Reads to the end of the file, stopping once it holds more than maxBytes (a file
// may grow while it is read).
FileReader::Outcome readAll(RegularFile& file, std::string& text, std::size_t maxBytes)
{
    // Room for the size the file had when opened and one byte more, to see its end
    // in one read; the buffer only grows, so a reader of many small files clears
    // no more than their bytes.
    const std::size_t expected = static_cast<std::size_t>(std::min<std::uint64_t>(file.Size(), maxBytes)) + 1;
    if (text.size() < expected)
        text.resize(expected);
    std::size_t used = 0;
    // Each pass fills the rest of the buffer, and a short read means end of file or an error. A
    // full buffer grows to double its size or 16384 bytes, whichever is more, and reading goes on
    // until more than maxBytes are held. For example, a 10-byte file with room for 11 returns 10
    // and stops.
    do {
        if (used == text.size())
            text.resize(std::max<std::size_t>(16384, text.size() * 2));
        const std::size_t wanted = text.size() - used;
        const std::size_t got = file.ReadAt(used, text.data() + used, wanted);
        used += got;
        if (got < wanted)
            break;
    } while (used <= maxBytes);
    text.resize(used);
    // More than maxBytes read means the file grew past the limit after it was opened.
    if (used > maxBytes)
        return FileReader::Outcome::TooLarge;
    return file.Error().empty() ? FileReader::Outcome::Read : FileReader::Outcome::Failed;
}

} // namespace

// AT_FDCWD makes every *at call resolve names from the working folder.
FileReader::FileReader() : folder(AT_FDCWD) {}

FileReader::FileReader(const std::filesystem::path& path, Links links)
    : folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (links == Links::Refuse ? O_NOFOLLOW : 0)))
{
}

FileReader::~FileReader()
{
    // Both a failed open's -1 and AT_FDCWD are negative on Linux, so only a real descriptor is
    // closed.
    if (folder >= 0)
        ::close(folder);
}

// Compared with -1 rather than tested for negative, so a path reader holding AT_FDCWD counts as
// open.
bool FileReader::IsOpen() const { return folder != -1; }

FileReader::Outcome FileReader::Read(const std::string& name, Links links, std::string& text, std::size_t maxBytes,
                                     FileStamp* stamp) const
{
    return ReadAt(folder, name.c_str(), links, text, maxBytes, stamp);
}

FileReader::Outcome FileReader::ReadAt(int folderDescriptor, const char* name, Links links, std::string& text,
                                       std::size_t maxBytes, FileStamp* stamp)
{
    // Cleared first, so that every early return leaves no stamp from an earlier file.
    if (stamp != nullptr)
        *stamp = {};
    RegularFile file;
    const Outcome opened = file.OpenAt(folderDescriptor, name, links);
    if (opened != Outcome::Read)
        return opened;
    if (file.Size() > maxBytes)
        return Outcome::TooLarge;
    const Outcome read = readAll(file, text, maxBytes);
    if (stamp != nullptr && read == Outcome::Read && text.size() == file.Size())
        *stamp = file.Stamp(FileStamp::DigestOf(text));
    return read;
}

FileReader::Outcome FileReader::ReadDocument(const std::string& name, std::string& text) const
{
    return Read(name, Links::Follow, text, FileLimits::Document);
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

std::string FileReader::Explain(Outcome outcome, const std::string& name, std::uint64_t maxBytes) const
{
    return ExplainAt(folder, name.c_str(), outcome, maxBytes);
}

std::string FileReader::ExplainAt(int folderDescriptor, const char* name, Outcome outcome, std::uint64_t maxBytes)
{
    struct stat status {};
    // The size is taken again with fstatat, following links. It is named only while it is still
    // over the limit; otherwise the plain description is used.
    if (outcome == Outcome::TooLarge && ::fstatat(folderDescriptor, name, &status, 0) == 0 &&
        static_cast<std::uint64_t>(status.st_size) > maxBytes)
        return FileLimits::TooLarge(static_cast<std::uint64_t>(status.st_size), maxBytes);
    return Describe(outcome);
}

} // namespace Corvantis::Platform
