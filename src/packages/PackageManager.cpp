#include "packages/PackageManager.h"

namespace Corvantis::GUI {

void PackageManager::Draw()
{
    ImGui::SetNextWindowSize(ImVec2(1080.0f, 720.0f), ImGuiCond_FirstUseEver);
    BeginWindow(Title, &open,
                ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoCollapse);
    EndWindow(Title);
    if (options.open)
        options.Draw();
}

} // namespace Corvantis::GUI
