/*
 * Writes a settings file for an editor child: the engine's default config struct, serialised to
 * JSON, with the window placement and welcome screen changed.
 */
#include "support/EditorSettings.h"

#include "app/config/EngineConfigStruct.h"
#include "support/TempDir.h"

#include <nlohmann/json.hpp>

void WriteEditorSettings(const std::filesystem::path& configHome, int width, int height, int x, int y)
{
    Corvantis::EngineConfigStruct settings;
    settings.windowPos = {-1, x, y, width, height, false};
    settings.appearance.showWelcomeScreen = false;
    // The folder may not exist yet under a fresh configHome, so it is made before the write.
    std::filesystem::create_directories(configHome / "corvantis-engine");
    TempDir::WriteFile(configHome / "corvantis-engine" / "settings.json", nlohmann::json(settings).dump(2));
}
