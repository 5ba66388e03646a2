#pragma once

#include "support/TempDir.h"

#include <filesystem>
#include <string>
#include <vector>

// A git repository in a fresh temporary folder, made and committed to with the
// git command, for tests that clone or fetch from it through a file:// URL.
class LocalGitRepository {
public:
    // An empty repository whose branch is "main".
    LocalGitRepository();

    const std::filesystem::path& Path() const { return temp.Path(); }
    std::string Url() const { return "file://" + Path().string(); }

    // Writes a file of the working tree (folders made as needed).
    void Write(const std::string& relative, const std::string& content) const;
    // Places a symbolic link to target in the working tree.
    void Link(const std::string& relative, const std::filesystem::path& target) const;
    void Remove(const std::string& relative) const;
    // Stages everything and commits it.
    void Commit(const std::string& message) const;

    // Runs git with the arguments in the repository; throws when it fails.
    void Git(const std::vector<std::string>& arguments) const;

private:
    TempDir temp;
};
