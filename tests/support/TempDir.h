#pragma once

#include <filesystem>
#include <string>

// A fresh folder under the system's temporary folder, removed with its contents.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path; }
    std::filesystem::path operator/(const std::string& name) const { return path / name; }

    static std::string ReadFile(const std::filesystem::path& file);
    static void WriteFile(const std::filesystem::path& file, const std::string& content);
    // A FIFO at the path (its folders made first), where a reader that does not
    // check for a regular file would wait for ever. Throws when it cannot be made.
    static void MakeFifo(const std::filesystem::path& file);

private:
    std::filesystem::path path;
};
