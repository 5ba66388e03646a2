#include "app/Paths.h"
#include "app/platform/XdgDirectories.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>

using Corvantis::Platform::XdgDirectories;

namespace {
std::filesystem::path& configDirectory()
{
    static std::filesystem::path directory;
    return directory;
}
} // namespace

std::filesystem::path Paths::ResolveUserConfigDirectory(const char* xdgConfigHome, const char* home)
{
    const std::filesystem::path base = XdgDirectories::Resolve(xdgConfigHome, home, ".config");
    return base.empty() ? base : base / "corvantis-engine";
}

bool Paths::InitConfigDirectory(bool sameDir)
{
    std::error_code error;
    if (sameDir) {
        configDirectory() = std::filesystem::current_path(error);
        if (error) {
            std::fprintf(stderr, "Cannot determine the working folder: %s\n", error.message().c_str());
            return false;
        }
        return true;
    }

    std::filesystem::path directory = ResolveUserConfigDirectory(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    if (directory.empty()) {
        std::fprintf(stderr, "Cannot find the settings folder: neither XDG_CONFIG_HOME nor HOME is set.\n");
        return false;
    }
    std::filesystem::create_directories(directory, error);
    if (error || !std::filesystem::is_directory(directory, error)) {
        std::fprintf(stderr, "Cannot create the settings folder %s: %s\n", directory.c_str(),
                     error ? error.message().c_str() : "not a folder");
        return false;
    }
    configDirectory() = directory;
    return true;
}

std::filesystem::path Paths::GetConfigDirectory() { return configDirectory(); }

void Paths::ResetForTesting() { configDirectory().clear(); }
