#include "editor/SceneDialogs.h"

#include <imgui.h>

namespace Corvantis::GUI {

void SceneDialogs::OpenPopups()
{
    if (newSceneOpen)
        ImGui::OpenPopup("New Scene");
    if (openSceneOpen)
        ImGui::OpenPopup("Open Scene");
}

void SceneDialogs::Draw()
{
    drawDialog("New Scene", newSceneOpen);
    drawDialog("Open Scene", openSceneOpen);
}

void SceneDialogs::drawDialog(const char* title, bool& open)
{
    if (!ImGui::BeginPopupModal(title, &open, ImGuiWindowFlags_AlwaysAutoResize))
        return;
    if (ImGui::Button("Cancel"))
        open = false;
    if (!open)
        ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

} // namespace Corvantis::GUI
