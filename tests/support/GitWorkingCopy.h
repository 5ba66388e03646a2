#pragma once

#include "support/TempDir.h"

#include <filesystem>
#include <string>
#include <vector>

// A git repository in a fresh temporary folder, changed through the git command
// (run from an argument vector, never a shell, with a fixed identity and no
// signing, whatever the machine's settings). A git command that fails fails the
// test.
class GitWorkingCopy {
public:
    GitWorkingCopy();

    const std::filesystem::path& Path() const { return dir.Path(); }
    std::filesystem::path operator/(const std::string& path) const { return dir / path; }

    // Writes a file of the working tree (folders made as needed).
    void Write(const std::string& path, const std::string& content) const;
    // git -C <folder> arguments...
    void Git(const std::vector<std::string>& arguments) const;
    // Stages everything and commits it.
    void CommitAll(const std::string& message = "Commit") const;

private:
    TempDir dir;
};
