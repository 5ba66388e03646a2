#pragma once

#include <filesystem>

// Writes the settings an editor started with `configHome` as $XDG_CONFIG_HOME
// reads: the defaults, with its main window placed at x, y with this size (not
// maximised) and no welcome screen over it.
void WriteEditorSettings(const std::filesystem::path& configHome, int width, int height, int x = 0, int y = 0);
