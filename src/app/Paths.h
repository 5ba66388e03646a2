#pragma once

#include <filesystem>
#include <string>

// The per-user settings folder that holds every editor file (settings, recent
// projects, plugin list, style file, log, workspaces, plugins, package database).
class Paths {
public:
    // Fixes the folder once, early in start-up, and makes sure it exists.
    // sameDir: the folder is the current working folder (the executable's folder).
    // Returns false, with a message on standard error, when the folder cannot be
    // determined or created; start-up cannot go on then. reason (when given) then
    // holds that message, for the user: there is no log without the folder.
    static bool InitConfigDirectory(bool sameDir, std::string* reason = nullptr);

    // The folder; empty before InitConfigDirectory.
    static std::filesystem::path GetConfigDirectory();

    // Where the folder lies for the given environment: $XDG_CONFIG_HOME, else
    // $HOME/.config, joined with "corvantis-engine". Empty when neither is set.
    static std::filesystem::path ResolveUserConfigDirectory(const char* xdgConfigHome, const char* home);

    // For tests: forget the fixed folder.
    static void ResetForTesting();
};
