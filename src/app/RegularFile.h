#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

// Opens a user's file for reading only when it is a regular file. The file is
// opened without blocking and checked before anything is read, so a FIFO, a
// device or a folder in its place is refused at once instead of being waited on.
class RegularFile {
public:
    using Stream = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

    // The open stream (binary, read only), or null with the reason in `error`.
    static Stream Open(const std::string& path, std::string& error);

    // The whole of a file that the editor did not write itself (a package's
    // description or README), refusing also a link in the file's own place.
    // Made for readers inside a guard that logs: throws std::system_error when
    // the file cannot be opened or read (its code tells why, as "no such file"),
    // and std::runtime_error when it is no regular file or larger than maxBytes.
    static std::string Read(const char* file, std::size_t maxBytes);
    // The same for a file named relative to an open folder (its descriptor), which
    // spares the system walking the folder's whole path again for every file.
    static std::string ReadAt(int folder, const char* file, std::size_t maxBytes);
};
