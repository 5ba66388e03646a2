#pragma once

#include <filesystem>

namespace Corvantis::Platform {

// Where the running editor binary lies. Start-up makes its folder the working
// folder, so that "res/..." and "locale/..." resolve beside the binary.
class ExecutablePath {
public:
    // The executable's full path; empty when the system does not tell it.
    static std::filesystem::path Get();

    // The folder that holds the executable; empty when unknown.
    static std::filesystem::path GetFolder();

    // The target of a symbolic link, however long; empty when it cannot be read.
    // A target the kernel marks " (deleted)" (the binary was replaced while running)
    // is given without that mark when the file exists again under its name.
    static std::filesystem::path Resolve(const std::filesystem::path& link);
};

} // namespace Corvantis::Platform
