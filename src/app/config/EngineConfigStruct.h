#pragma once

#include "app/JsonField.h"
#include "app/config/Repository.h"

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// Every key of every record is required when reading (the mapping reads with at()).

namespace Corvantis {

struct InterfaceSettings {
    // Shown and edited in the preferences; OpenGL is the only back end.
    std::string graphicsSystem = "opengl";
    // "major.minor" of the OpenGL context the main window asks for.
    std::string graphicsVersion = "4.3";

    bool operator==(const InterfaceSettings&) const = default;
};
CORVANTIS_JSON_RECORD(InterfaceSettings, graphicsSystem, graphicsVersion)

struct AppearanceSettings {
    bool viewports = true;
    // Style file, by name inside the settings folder.
    std::string themeFile = "editorstyle.txt";
    bool showWelcomeScreen = true;
    // A packed GUI colour in the low 32 bits (red in the lowest byte, alpha in the
    // highest). The default's bit 32 is set and read by nothing: opaque white.
    std::int64_t backgroundColor = 8589934591;
    // Used only when useSystemScaleFactor is false.
    float scaleFactor = 1.0f;
    bool useSystemScaleFactor = true;
    std::string language = "en";
    bool automaticWorkspaceSwitching = true;
    bool alternativeButtonOrder = false;
    bool useNativeMenubar = true;

    bool operator==(const AppearanceSettings&) const = default;
};
CORVANTIS_JSON_RECORD(AppearanceSettings, viewports, themeFile, showWelcomeScreen, backgroundColor, scaleFactor,
                      useSystemScaleFactor, language, automaticWorkspaceSwitching, alternativeButtonOrder,
                      useNativeMenubar)

struct WindowPosSettings {
    // Monitor on which the main window is full screen, or -1 for a normal window.
    int monitor = -1;
    int x = 0;
    int y = 0;
    int width = 800;
    int height = 600;
    bool maximised = true;

    bool operator==(const WindowPosSettings&) const = default;
};
CORVANTIS_JSON_RECORD(WindowPosSettings, monitor, x, y, width, height, maximised)

// Packed GUI colours of the project browser's entries, low 32 bits used.
struct ProjectBrowserSettings {
    std::int64_t colorAssets = 4279242858;
    std::int64_t colorData = 4281109100;
    std::int64_t colorSrc = 4284895275;

    bool operator==(const ProjectBrowserSettings&) const = default;
};
CORVANTIS_JSON_RECORD(ProjectBrowserSettings, colorAssets, colorData, colorSrc)

// The editor's settings, "settings.json" in the settings folder.
struct EngineConfigStruct {
    int version = 1;
    InterfaceSettings interface;
    AppearanceSettings appearance;
    WindowPosSettings windowPos;
    // spdlog's scale: 0 trace .. 6 off.
    int logLevel = 2;
    // Where the file dialogs for projects and audio files start.
    std::string defaultProjectPath = ".";
    std::vector<Repository> repos;
    ProjectBrowserSettings projectBrowser;
    // Registry names, in the order of the component registry's favourites.
    std::vector<std::string> favouriteComponents;
    // Empty: the system's default output device.
    std::string audioOutputDevice;

    bool operator==(const EngineConfigStruct&) const = default;
};
CORVANTIS_JSON_RECORD(EngineConfigStruct, version, interface, appearance, windowPos, logLevel, defaultProjectPath,
                      repos, projectBrowser, favouriteComponents, audioOutputDevice)

} // namespace Corvantis
