#include "editor/ProjectBrowser.h"

namespace Corvantis::GUI {

void ProjectBrowser::Draw()
{
    ImGui::SetNextWindowPos(ImVec2(256.0f, 128.0f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(720.0f, 380.0f), ImGuiCond_FirstUseEver);
    BeginWindow(Title, &open, ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
    EndWindow(Title);
}

} // namespace Corvantis::GUI
