#pragma once

#include <filesystem>
#include <string>

namespace Corvantis::Platform {

// Reads whole user files into text, found by path or by name inside a folder held
// open, so that a folder renamed or replaced by a link meanwhile changes nothing
// for the names read from it. Only regular files are read: a FIFO, device or
// folder in a file's place is refused without ever being waited on.
class FileReader {
public:
    // How a read ended; the text holds the file only after Read.
    enum class Outcome {
        Read,
        // Links were refused and the name is a symbolic link.
        Link,
        // Not a regular file.
        NotRegular,
        // Missing, not permitted, or an error while reading.
        Failed
    };
    enum class Links { Follow, Refuse };

    // Names are paths; relative ones start at the working folder.
    FileReader();
    // Names are found inside the folder; IsOpen() is false when it cannot be opened.
    explicit FileReader(const std::filesystem::path& folder);
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    bool IsOpen() const;

    // The whole file into text, whose buffer is reused from read to read.
    Outcome Read(const std::string& name, Links links, std::string& text) const;

private:
    // The open folder, the working folder's marker for a reader of paths, or -1.
    int folder;
};

} // namespace Corvantis::Platform
