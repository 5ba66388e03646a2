#pragma once

#include "app/platform/FileReader.h"
#include "app/platform/FileStamp.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace Corvantis::Platform {

// A user's file opened for reading, only when it is a regular file: a FIFO,
// device or folder in its place is refused at once, never waited on (the file is
// opened without blocking and checked on the open descriptor, so nothing can be
// swapped in between the check and the reads). Every read of a user file opens
// it here, directly or through FileReader. Move-only; closes with its owner.
class RegularFile {
public:
    RegularFile() = default;
    ~RegularFile();
    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&& other) noexcept;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    // Opens the file, closing whatever this object held. False when it cannot be
    // opened or is not a regular file; Error then says why.
    bool Open(const std::filesystem::path& path);
    // Opens a name inside the reader's folder (a path for a reader of paths), as
    // Open does; the outcome tells why it failed, and is Read when it opened.
    FileReader::Outcome OpenIn(const FileReader& folder, const std::string& name, FileReader::Links links);
    // The same for a name inside a folder the caller holds open (a descriptor, as a
    // folder walk has one).
    FileReader::Outcome OpenAt(int folder, const char* name, FileReader::Links links);
    // The Error text of a file that opened but is not a regular file.
    static constexpr const char* NotRegular = "not a regular file";
    bool IsOpen() const { return descriptor >= 0; }
    const std::string& Error() const { return error; }

    // The file's size and permission bits when it was opened.
    std::uint64_t Size() const { return opened.size; }
    unsigned Permissions() const { return permissions; }
    // The file as it was when opened, holding bytes of that digest
    // (FileStamp::DigestOf of all of them, read whole).
    FileStamp Stamp(const FileStamp::Digest& digest) const;

    // Reads up to count bytes from offset into buffer and returns how many were
    // read: fewer only at the end of the file or when the system reports a read
    // error (Error then says which).
    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count);

    // The file as a C stream (binary, read only) for libraries that read from one,
    // with the same checks as Open; null with the reason in `error` otherwise.
    using Stream = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;
    static Stream OpenStream(const std::filesystem::path& path, std::string& error);

private:
    void close();

    int descriptor = -1;
    unsigned permissions = 0;
    // What the file was when opened; its digest is left empty.
    FileStamp opened;
    std::string error;
};

} // namespace Corvantis::Platform
