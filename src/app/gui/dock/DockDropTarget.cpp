// The GUI library's vector operators, before its headers come in.
#ifndef IMGUI_DEFINE_MATH_OPERATORS
#define IMGUI_DEFINE_MATH_OPERATORS
#endif

#include "app/gui/dock/DockDropTarget.h"

namespace Corvantis::GUI {

float DockDropTarget::buttonSize(const ImRect& area)
{
    // Twice the font size plus 6, floored; e.g. a 13-pixel font gives 32.
    const float preferred = ImFloor(GImGui->FontSize * 2.0f + 6.0f);
    // In small areas the size drops to the shorter side divided by 3.5, never under 4 pixels; e.g.
    // a 70-pixel-high area gives 20.
    return ImMax(4.0f, ImMin(preferred, ImFloor(ImMin(area.GetWidth(), area.GetHeight()) / 3.5f)));
}

ImRect DockDropTarget::ButtonRect(const ImRect& area, ImGuiDir dir)
{
    const float size = buttonSize(area);
    // Side buttons sit a button plus a quarter of one from the centre: size 32 gives step 40, so
    // the cross spans 112 pixels.
    const float step = size + ImFloor(size * 0.25f);
    ImVec2 centre = ImFloor(area.GetCenter());
    switch (dir) {
    case ImGuiDir_Left: centre.x -= step; break;
    case ImGuiDir_Right: centre.x += step; break;
    case ImGuiDir_Up: centre.y -= step; break;
    case ImGuiDir_Down: centre.y += step; break;
    // ImGuiDir_None, the tab button, stays on the centre.
    default: break;
    }
    const ImVec2 half(size * 0.5f, size * 0.5f);
    return ImRect(centre - half, centre + half);
}

bool DockDropTarget::HitTest(const ImRect& area, const ImVec2& point, ImGuiDir* dir)
{
    // Since step always exceeds size, the buttons never overlap and at most one matches; *dir is
    // written only on a hit.
    for (ImGuiDir candidate : Directions)
        if (ButtonRect(area, candidate).Contains(point)) {
            *dir = candidate;
            return true;
        }
    return false;
}

ImRect DockDropTarget::PreviewRect(const ImRect& area, ImGuiDir dir, float ratio)
{
    ImRect part = area;
    const ImVec2 size = area.GetSize();
    switch (dir) {
    // The floored share ratio of the area, taken from dir's side; e.g. a 200-wide area at 0.5
    // gives its left 100 pixels. Any other dir, including None, keeps the whole area.
    case ImGuiDir_Left: part.Max.x = area.Min.x + ImFloor(size.x * ratio); break;
    case ImGuiDir_Right: part.Min.x = area.Max.x - ImFloor(size.x * ratio); break;
    case ImGuiDir_Up: part.Max.y = area.Min.y + ImFloor(size.y * ratio); break;
    case ImGuiDir_Down: part.Min.y = area.Max.y - ImFloor(size.y * ratio); break;
    default: break;
    }
    return part;
}

void DockDropTarget::Draw(ImDrawList* drawList, const ImRect& area, bool hasHovered, ImGuiDir hovered, float ratio)
{
    const float rounding = GImGui->Style.FrameRounding;
    if (hasHovered) {
        const ImRect preview = PreviewRect(area, hovered, ratio);
        // Drawn before the buttons so they stay on top, at 35 percent alpha.
        drawList->AddRectFilled(preview.Min, preview.Max, ImGui::GetColorU32(ImGuiCol_ButtonActive, 0.35f));
    }
    for (ImGuiDir dir : Directions) {
        const ImRect button = ButtonRect(area, dir);
        const bool lit = hasHovered && hovered == dir;
        drawList->AddRectFilled(button.Min, button.Max,
                                ImGui::GetColorU32(lit ? ImGuiCol_ButtonHovered : ImGuiCol_Button), rounding);
        // A small picture of where the window goes: half the button on its side,
        // or a framed square for a tab.
        ImRect mark = button;
        // The inset is a fifth of the button's width on each side; e.g. 32 gives 6, leaving a
        // 20-pixel mark.
        mark.Expand(-ImFloor(button.GetWidth() * 0.2f));
        const ImU32 markColour = ImGui::GetColorU32(ImGuiCol_Text);
        if (dir == ImGuiDir_None)
            drawList->AddRect(mark.Min, mark.Max, markColour, 0.0f, 0, 2.0f);
        else
            drawList->AddRectFilled(PreviewRect(mark, dir, 0.5f).Min, PreviewRect(mark, dir, 0.5f).Max, markColour);
    }
}

} // namespace Corvantis::GUI
