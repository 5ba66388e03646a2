#pragma once

#include <filesystem>
#include <map>
#include <string>

// Counts the writes of the files of one folder, as the system reports them
// (inotify): a file written in place and closed, or a file renamed into the folder
// (how the editor replaces its documents), counts once. Watches from construction
// on; Count takes the events that came so far.
class FileWrites {
public:
    explicit FileWrites(const std::filesystem::path& folder);
    ~FileWrites();
    FileWrites(const FileWrites&) = delete;
    FileWrites& operator=(const FileWrites&) = delete;

    // True when the folder is watched.
    bool Ok() const { return watch >= 0; }
    // How often the file of that name (no folder part) was written so far. Events
    // lost to a full queue make every count huge, so no test passes on them.
    std::size_t Count(const std::string& name);

private:
    void drain();

    int descriptor = -1;
    int watch = -1;
    bool overflowed = false;
    std::map<std::string, std::size_t> counts;
};
