#pragma once

#include "app/gui/gizmo/Drag.h"
#include "app/gui/gizmo/Handle.h"
#include "app/gui/gizmo/Layout.h"

#include <imgui.h>

namespace Corvantis::GUI::Gizmo {

// Draws a gizmo's handles with the GUI library's draw lists: axes in red, green
// and blue, the handle under the pointer or being dragged in yellow, and while
// dragging, what the drag has done so far beside the pointer.
class Painter {
public:
    static constexpr ImU32 AxisColours[3] = {IM_COL32(230, 70, 70, 255), IM_COL32(110, 200, 80, 255),
                                             IM_COL32(70, 130, 240, 255)};
    static constexpr ImU32 ViewerColour = IM_COL32(225, 225, 225, 255);
    static constexpr ImU32 HighlightColour = IM_COL32(255, 205, 40, 255);

    // `drag` is the drag in progress, or null.
    static void Draw(ImDrawList& drawList, const Layout& layout, Handle hovered, const Drag* drag);

private:
    static ImU32 colourOf(Handle handle, bool highlighted);
    static void drawShape(ImDrawList& drawList, const Shape& shape, ImU32 colour);
    static void drawSegment(ImDrawList& drawList, const Shape& shape, ImU32 colour);
    static void drawDisc(ImDrawList& drawList, const Shape& shape, ImU32 colour);
    static void drawAmount(ImDrawList& drawList, const Drag& drag);
};

} // namespace Corvantis::GUI::Gizmo
