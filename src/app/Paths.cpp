/*
 * Keeps the settings folder in a function-local static. InitConfigDirectory sets it once and
 * GetConfigDirectory reads it. The folder is either the working folder or a per-user XDG-style
 * folder, which is created when missing. ResetForTesting empties it again.
 */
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
    // An empty base stays empty instead of becoming the relative path "corvantis-engine", so the
    // caller can tell that neither environment variable was set.
    return base.empty() ? base : base / "corvantis-engine";
}

bool Paths::InitConfigDirectory(bool sameDir, std::string* reason)
{
    const auto fail = [reason](const std::string& text) {
        std::fprintf(stderr, "%s\n", text.c_str());
        if (reason != nullptr)
            *reason = text;
        return false;
    };
    std::error_code error;
    if (sameDir) {
        configDirectory() = std::filesystem::current_path(error);
        if (error)
            return fail("Cannot determine the working folder: " + error.message());
        return true;
    }

    std::filesystem::path directory = ResolveUserConfigDirectory(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    if (directory.empty())
        return fail("Cannot find the settings folder: neither XDG_CONFIG_HOME nor HOME is set.");
    std::filesystem::create_directories(directory, error);
    // A create_directories call without an error is not taken as proof. is_directory confirms that
    // the path really is a folder. When something else is in its place, the message says "not a
    // folder" instead of giving a system error text.
    if (error || !std::filesystem::is_directory(directory, error))
        return fail("Cannot create the settings folder " + directory.string() + ": " +
                    (error ? error.message() : "not a folder"));
    configDirectory() = directory;
    return true;
}

std::filesystem::path Paths::GetConfigDirectory() { return configDirectory(); }

void Paths::ResetForTesting() { configDirectory().clear(); }
