#pragma once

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
};
