#pragma once

#include <imgui.h>
#include <imgui_internal.h>

namespace Corvantis::GUI {

// The five drop buttons shown over a leaf (or a floating window) while a window
// is dragged: left, right, top and bottom split it, the centre (ImGuiDir_None)
// adds a tab. They sit in a cross at the middle of the area.
class DockDropTarget {
public:
    static constexpr ImGuiDir Directions[5] = {ImGuiDir_None, ImGuiDir_Left, ImGuiDir_Right, ImGuiDir_Up,
                                               ImGuiDir_Down};

    static ImRect ButtonRect(const ImRect& area, ImGuiDir dir);
    // The button under the point, if any.
    static bool HitTest(const ImRect& area, const ImVec2& point, ImGuiDir* dir);
    // The part of the area the dropped window would take.
    static ImRect PreviewRect(const ImRect& area, ImGuiDir dir, float ratio);
    static void Draw(ImDrawList* drawList, const ImRect& area, bool hasHovered, ImGuiDir hovered, float ratio);

private:
    static float buttonSize(const ImRect& area);
};

} // namespace Corvantis::GUI
