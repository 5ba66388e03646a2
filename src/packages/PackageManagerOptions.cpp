/*
 * Draws the repository settings window, sized and centred on first use, binding the repository
 * table to the engine settings' list on each draw and warning below it when a save failed.
 */
#include "packages/PackageManagerOptions.h"

#include "app/config/EngineConfig.h"

#include <algorithm>

namespace Corvantis::GUI {

void PackageManagerOptions::Draw()
{
    // Wide enough for a URL at first; never larger than the main window.
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    // Example: a 1000 x 500 work area gives 640 x 300.
    ImGui::SetNextWindowSize(
        ImVec2(std::min(640.0f, viewport->WorkSize.x * 0.8f), std::min(320.0f, viewport->WorkSize.y * 0.6f)),
        ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowPos(viewport->GetWorkCenter(), ImGuiCond_FirstUseEver, ImVec2(0.5f, 0.5f));
    if (BeginWindow(Title, &open, 0)) {
        // Rebound on every draw, since the table is built bound to no list.
        repositories.rows = &EngineConfig::GetData().repos;
        repositories.Draw();
        if (repositories.saveFailed)
            ImGui::TextColored(ImVec4(1.0f, 0.4f, 0.4f, 1.0f),
                               "The settings file could not be written; the change is lost when the editor closes. "
                               "See the log.");
    }
    EndWindow(Title);
}

} // namespace Corvantis::GUI
