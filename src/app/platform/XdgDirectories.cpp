/*
 * Turns the XDG variables into per-user data and settings folders, falling back under HOME when a
 * variable is unset, empty or relative.
 */
#include "app/platform/XdgDirectories.h"

#include <cstdlib>

namespace fs = std::filesystem;

namespace Corvantis::Platform {

fs::path XdgDirectories::Resolve(const char* value, const char* home, const fs::path& fallback)
{
    // E.g. value cfg with home /h gives /h/.config.
    if (value != nullptr && value[0] == '/')
        return fs::path(value);
    if (home != nullptr && home[0] != '\0')
        return fs::path(home) / fallback;
    return {};
}

fs::path XdgDirectories::DataHome()
{
    return Resolve(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), fs::path(".local") / "share");
}

fs::path XdgDirectories::ConfigHome()
{
    return Resolve(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"), ".config");
}

} // namespace Corvantis::Platform
