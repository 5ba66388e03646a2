#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

// What tells a file written again from one left alone, short of its bytes: its
// identity (inode), its number of names (hard links), its permissions and its
// modification time. A file replaced (a new one renamed over it) gets a new inode;
// a file written in place a new time.
struct FileIdentity {
    std::uint64_t inode = 0;
    std::uint64_t links = 0;
    unsigned permissions = 0;
    std::int64_t modifiedSeconds = 0;
    long modifiedNanoseconds = 0;

    // Of the entry itself (a link is not followed); all zero when there is none.
    static FileIdentity Of(const std::filesystem::path& file);
    // Of every file below the folder, by relative path.
    static std::map<std::string, FileIdentity> OfAll(const std::filesystem::path& folder);
    // Puts the file's modification time a day back, so that a write in the same
    // tick of the clock as the test still shows.
    static void Age(const std::filesystem::path& file);

    bool operator==(const FileIdentity&) const = default;
};
