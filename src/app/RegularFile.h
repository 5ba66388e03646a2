#pragma once

#include <cstddef>
#include <string>

// Reads files that the editor did not write itself (package descriptions,
// READMEs) without ever waiting on a FIFO or a device, and without following a
// link in the file's own place.
class RegularFile {
public:
    // The whole file. Throws std::system_error when it cannot be opened or read
    // (a link in its place counts as not openable), and std::runtime_error when it
    // is not a regular file or is larger than maxBytes.
    static std::string Read(const char* file, std::size_t maxBytes);
    // The same for a file named relative to an open folder (its descriptor), which
    // spares the system walking the folder's whole path again for every file.
    static std::string ReadAt(int folder, const char* file, std::size_t maxBytes);
};
