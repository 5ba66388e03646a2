#include "editor/ProjectSettings.h"

namespace Corvantis::GUI {

void ProjectSettings::Draw()
{
    ImGui::SetNextWindowSize(ImVec2(1080.0f, 720.0f), ImGuiCond_FirstUseEver);
    BeginWindow(Title, &open, ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoCollapse);
    EndWindow(Title);
}

} // namespace Corvantis::GUI
