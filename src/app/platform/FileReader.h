#pragma once

#include <cstddef>
#include <filesystem>
#include <limits>
#include <string>

namespace Corvantis::Platform {

class RegularFile;

// Reads whole user files into text, found by path or by name inside a folder held
// open, so that a folder renamed or replaced by a link meanwhile changes nothing
// for the names read from it. Only regular files are read: a FIFO, device or
// folder in a file's place is refused without ever being waited on. Files are
// opened and checked by RegularFile, the one place that does it.
class FileReader {
public:
    // How a read ended; the text holds the file only after Read.
    enum class Outcome {
        Read,
        // Links were refused and the name is a symbolic link.
        Link,
        // Not a regular file.
        NotRegular,
        // No file of that name.
        Missing,
        // Larger than the reader was asked to take.
        TooLarge,
        // Not permitted, or an error while reading.
        Failed
    };
    enum class Links { Follow, Refuse };
    static constexpr std::size_t NoLimit = std::numeric_limits<std::size_t>::max();

    // Names are paths; relative ones start at the working folder.
    FileReader();
    // Names are found inside the folder; IsOpen() is false when it cannot be opened
    // (or, refusing links, when the folder's own name is a link).
    explicit FileReader(const std::filesystem::path& folder, Links links = Links::Follow);
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    bool IsOpen() const;

    // The whole file into text, whose buffer is reused from read to read. A file
    // larger than maxBytes is not read at all.
    Outcome Read(const std::string& name, Links links, std::string& text, std::size_t maxBytes = NoLimit) const;

    // Why a read ended, for a log line.
    static const char* Describe(Outcome outcome);

private:
    friend class RegularFile;

    // The open folder, the working folder's marker for a reader of paths, or -1.
    int folder;
};

} // namespace Corvantis::Platform
