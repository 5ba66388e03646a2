#pragma once

#include <filesystem>
#include <map>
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
    // Everything below the folder by relative path: files with their bytes,
    // folders as "<folder>", so that a comparison sees any change.
    static std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder);

private:
    std::filesystem::path path;
};
