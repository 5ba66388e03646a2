#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>

namespace Corvantis::Platform {

class RegularFile;
struct FileStamp;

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
    // larger than maxBytes is not read at all. `stamp`, when given, receives what
    // the file was as it was read (see FileStamp), or nothing known when it changed
    // size while it was read.
    Outcome Read(const std::string& name, Links links, std::string& text, std::size_t maxBytes = NoLimit,
                 FileStamp* stamp = nullptr) const;

    // The same for a name inside a folder the caller holds open (a descriptor, as a
    // folder walk has one).
    static Outcome ReadAt(int folderDescriptor, const char* name, Links links, std::string& text,
                          std::size_t maxBytes = NoLimit, FileStamp* stamp = nullptr);

    // A document of the user's (settings, a project file, a scene, a material, an
    // animation file, ...), whole, links followed, and only when it is within
    // FileLimits::Document: every reader of a document reads it here.
    Outcome ReadDocument(const std::string& name, std::string& text) const;

    // Why a read ended, for a log line.
    static const char* Describe(Outcome outcome);
    // The same for a line that names the file, with a file over the bound told by
    // its size and the bound ("it is 3.0 GiB (...), more than the 64.0 MiB
    // allowed"); the size is looked up again for that.
    std::string Explain(Outcome outcome, const std::string& name, std::uint64_t maxBytes) const;
    static std::string ExplainAt(int folderDescriptor, const char* name, Outcome outcome, std::uint64_t maxBytes);

private:
    friend class RegularFile;

    // The open folder, the working folder's marker for a reader of paths, or -1.
    int folder;
};

} // namespace Corvantis::Platform
