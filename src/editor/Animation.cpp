#include "editor/Animation.h"

namespace Corvantis::GUI {

void Animation::Draw()
{
    BeginWindow(Title, &open,
                ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoCollapse);
    EndWindow(Title);
}

} // namespace Corvantis::GUI
