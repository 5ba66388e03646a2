#pragma once

#include "support/TempDir.h"

#include <filesystem>

// Points the editor's settings folder at a fresh temporary folder, so the
// process-wide documents (settings, recent projects, plugin list) live there.
class SettingsFolder {
public:
    SettingsFolder();

    // The settings folder itself.
    const std::filesystem::path& Path() const { return folder; }
    std::filesystem::path operator/(const std::string& name) const { return folder / name; }

private:
    TempDir temp;
    std::filesystem::path folder;
};
