/*
 * Opens a user's file read-only with openat and O_NONBLOCK, then checks on that same descriptor
 * with fstat that it is a regular file before keeping it, along with its permission bits and a
 * stamp taken from that fstat. Open and OpenIn both end in OpenAt, and Open passes a default
 * FileReader with the whole path. ReadAt fills a buffer with pread. OpenStream hands the checked
 * descriptor over to a C stream. The move operations leave the source at -1, so only one object
 * ever closes a descriptor.
 */
#include "app/platform/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace Corvantis::Platform {

RegularFile::~RegularFile() { close(); }

RegularFile::RegularFile(RegularFile&& other) noexcept
    : descriptor(std::exchange(other.descriptor, -1)), permissions(std::exchange(other.permissions, 0)),
      opened(std::exchange(other.opened, {})), error(std::move(other.error))
{
}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept
{
    if (this != &other) {
        // The descriptor this object holds is closed before the other's is taken; overwriting it
        // first would leak it.
        close();
        descriptor = std::exchange(other.descriptor, -1);
        permissions = std::exchange(other.permissions, 0);
        opened = std::exchange(other.opened, {});
        error = std::move(other.error);
    }
    return *this;
}

bool RegularFile::Open(const std::filesystem::path& path)
{
    return OpenIn(FileReader(), path.string(), FileReader::Links::Follow) == FileReader::Outcome::Read;
}

FileReader::Outcome RegularFile::OpenIn(const FileReader& folder, const std::string& name, FileReader::Links links)
{
    return OpenAt(folder.folder, name.c_str(), links);
}

FileReader::Outcome RegularFile::OpenAt(int folder, const char* name, FileReader::Links links)
{
    using Outcome = FileReader::Outcome;
    // A failed open leaves the object closed and empty rather than still holding the previous
    // file.
    close();
    error.clear();
    const bool refuseLinks = links == FileReader::Links::Refuse;
    // Non-blocking, so that opening a FIFO with no writer returns at once.
    const int file = ::openat(folder, name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | (refuseLinks ? O_NOFOLLOW : 0));
    if (file < 0) {
        const int reason = errno;
        error = std::strerror(reason);
        // With O_NOFOLLOW, ELOOP means the last name component is a symbolic link, so only then is
        // it reported as Link; otherwise ELOOP counts as Failed.
        if (reason == ELOOP && refuseLinks)
            return Outcome::Link;
        return reason == ENOENT ? Outcome::Missing : Outcome::Failed;
    }
    struct stat status {};
    if (::fstat(file, &status) != 0) {
        error = std::strerror(errno);
        ::close(file);
        return Outcome::Failed;
    }
    // A FIFO, device or folder is closed again here, before any read could wait on it.
    if (!S_ISREG(status.st_mode)) {
        error = NotRegular;
        ::close(file);
        return Outcome::NotRegular;
    }
    descriptor = file;
    // Keeps the permission bits, including the setuid, setgid and sticky bits, and drops the
    // file-type bits.
    permissions = status.st_mode & 07777;
    opened = FileStamp::Of(status, {});
    return Outcome::Read;
}

std::size_t RegularFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t count)
{
    std::size_t done = 0;
    auto* bytes = static_cast<unsigned char*>(buffer);
    while (descriptor >= 0 && done < count) {
        // pread leaves the file position alone; for example, with count 100 and a first call that
        // returns 60, the next call asks for 40 bytes at offset + 60.
        const ssize_t got = ::pread(descriptor, bytes + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = std::strerror(errno);
            break;
        }
        // Zero bytes means the end of the file, so the count returned is short.
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

RegularFile::Stream RegularFile::OpenStream(const std::filesystem::path& path, std::string& error)
{
    RegularFile file;
    if (!file.Open(path)) {
        error = file.Error();
        return Stream(nullptr, &std::fclose);
    }
    // Reads of a regular file never block; the flag only mattered for the open.
    ::fcntl(file.descriptor, F_SETFL, ::fcntl(file.descriptor, F_GETFL) & ~O_NONBLOCK);
    std::FILE* stream = ::fdopen(file.descriptor, "rb");
    if (stream == nullptr) {
        error = std::strerror(errno);
        return Stream(nullptr, &std::fclose);
    }
    // Without this, the RegularFile's destructor would close the descriptor under the stream.
    file.descriptor = -1; // the stream owns it now
    return Stream(stream, &std::fclose);
}

void RegularFile::close()
{
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
    permissions = 0;
    opened = {};
}

FileStamp RegularFile::Stamp(const FileStamp::Digest& digest) const
{
    FileStamp stamp = opened;
    stamp.digest = digest;
    return stamp;
}

} // namespace Corvantis::Platform
