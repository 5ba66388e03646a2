/*
 * Takes the stat-based identity of one entry or of every file in a tree, and can backdate a file's
 * modification time, so that two snapshots compared show which files were touched.
 */
#include "support/FileIdentity.h"

#include <chrono>

#include <sys/stat.h>

namespace fs = std::filesystem;

FileIdentity FileIdentity::Of(const fs::path& file)
{
    struct stat status {};
    // A missing entry gives the default value rather than an error.
    if (::lstat(file.c_str(), &status) != 0)
        return {};
    // The mask drops the file-type bits of st_mode and keeps only the permission part.
    return {status.st_ino, status.st_nlink, static_cast<unsigned>(status.st_mode & 07777), status.st_mtim.tv_sec,
            status.st_mtim.tv_nsec};
}

std::map<std::string, FileIdentity> FileIdentity::OfAll(const fs::path& folder)
{
    std::map<std::string, FileIdentity> all;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_directory())
            all.emplace(entry.path().lexically_relative(folder).string(), Of(entry.path()));
    }
    return all;
}

void FileIdentity::Age(const fs::path& file)
{
    fs::last_write_time(file, fs::last_write_time(file) - std::chrono::hours(24));
}
