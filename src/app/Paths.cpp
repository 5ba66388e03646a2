#include "app/Paths.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace {
std::filesystem::path& configDirectory()
{
    static std::filesystem::path directory;
    return directory;
}

bool isSet(const char* value) { return value != nullptr && value[0] != '\0'; }
} // namespace

std::filesystem::path Paths::ResolveUserConfigDirectory(const char* xdgConfigHome, const char* home)
{
    // The XDG rules ask for an absolute path; a relative one is ignored.
    if (isSet(xdgConfigHome) && xdgConfigHome[0] == '/')
        return std::filesystem::path(xdgConfigHome) / "corvantis-engine";
    if (isSet(home))
        return std::filesystem::path(home) / ".config" / "corvantis-engine";
    return {};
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
