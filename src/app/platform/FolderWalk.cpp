/*
 * Walks a folder tree depth-first through directory descriptors, calling the visitor for each
 * regular file, or link to one, with its descriptor-relative name and its path below the root.
 * Walker opens each subfolder with openat, relative to its parent and with O_NOFOLLOW. It grows
 * one shared relative string while descending and trims it back after each entry. A subfolder
 * refused with EACCES is skipped; any other failure stops the walk, writes the path and the errno
 * text to error and returns false.
 */
#include "app/platform/FolderWalk.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Corvantis::Platform {

namespace {

using Listing = std::unique_ptr<DIR, int (*)(DIR*)>;

enum class Kind { File, Folder, Other };

// What an entry is: the listing says so on most file systems; where it does not,
// and for links, a status query tells. A link counts as the file it names; a link
// to a folder is not entered.
Kind kindOf(int folder, const dirent& entry)
{
    if (entry.d_type == DT_REG)
        return Kind::File;
    if (entry.d_type == DT_DIR)
        return Kind::Folder;
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
        return Kind::Other;
    struct stat status {};
    if (entry.d_type == DT_UNKNOWN) {
        if (::fstatat(folder, entry.d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            return Kind::Other;
        if (S_ISREG(status.st_mode))
            return Kind::File;
        if (S_ISDIR(status.st_mode))
            return Kind::Folder;
        if (!S_ISLNK(status.st_mode))
            return Kind::Other;
    }
    // Reached for links, and for unknown entries that the first query showed to be links: this
    // query follows the link, and only a regular target counts as a file.
    if (::fstatat(folder, entry.d_name, &status, 0) != 0)
        return Kind::Other;
    return S_ISREG(status.st_mode) ? Kind::File : Kind::Other;
}

bool isDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

class Walker {
public:
    Walker(const FolderWalk::Visit& visit, std::string& error) : visit(visit), error(error) {}

    // Lists the folder open as `descriptor` (taken over) whose path below the root
    // is `relative` (empty or ending in "/").
    bool Walk(int descriptor, std::string& relative)
    {
        Listing listing(::fdopendir(descriptor), ::closedir);
        if (!listing) {
            ::close(descriptor);
            return fail(relative);
        }
        // The listing now owns the descriptor; entries are queried and opened relative to it.
        const int folder = ::dirfd(listing.get());
        const std::size_t prefix = relative.size();
        // readdir returns null both at the end and on error, so errno is reset before each call to
        // tell the two apart.
        errno = 0;
        while (const dirent* entry = ::readdir(listing.get())) {
            if (!isDotOrDotDot(entry->d_name) && !visitEntry(folder, *entry, relative))
                return false;
            // Trims the entry's name, and a subfolder's '/', off the shared path whether or not
            // the entry was visited.
            relative.resize(prefix);
            errno = 0;
        }
        return errno == 0 || fail(relative);
    }

private:
    bool visitEntry(int folder, const dirent& entry, std::string& relative)
    {
        const Kind kind = kindOf(folder, entry);
        if (kind == Kind::Other)
            return true;
        relative += entry.d_name;
        if (kind == Kind::File) {
            visit(FolderWalk::File(folder, relative, entry.d_name));
            return true;
        }
        const int child = ::openat(folder, entry.d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // EACCES skips this folder and keeps walking; any other error ends the walk.
        if (child < 0)
            return errno == EACCES || fail(relative);
        relative += '/';
        return Walk(child, relative);
    }

    bool fail(const std::string& relative)
    {
        // The root itself shows as "." in the message.
        error = (relative.empty() ? std::string(".") : relative) + ": " + std::strerror(errno);
        return false;
    }

    const FolderWalk::Visit& visit;
    std::string& error;
};

} // namespace

FileReader::Outcome FolderWalk::File::Read(std::string& text, std::size_t maxBytes) const
{
    return FileReader::ReadAt(folder, name.data(), FileReader::Links::Follow, text, maxBytes);
}

std::string FolderWalk::File::Explain(FileReader::Outcome outcome, std::size_t maxBytes) const
{
    return FileReader::ExplainAt(folder, name.data(), outcome, maxBytes);
}

bool FolderWalk::Walk(const std::filesystem::path& root, const Visit& visit, std::string& error)
{
    // The root follows links, unlike the subfolders opened below it.
    const int descriptor = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        error = root.string() + ": " + std::strerror(errno);
        return false;
    }
    std::string relative;
    return Walker(visit, error).Walk(descriptor, relative);
}

} // namespace Corvantis::Platform
