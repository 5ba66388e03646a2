// The GUI library's vector operators, before its headers come in.
#ifndef IMGUI_DEFINE_MATH_OPERATORS
#define IMGUI_DEFINE_MATH_OPERATORS
#endif

#include "app/gui/dock/DockTabBar.h"

namespace Corvantis::GUI {

// Colours are taken from the current style, with its global alpha applied, when the Palette is
// made; a style change shows only in a Palette made afterwards.
DockTabBar::Palette::Palette()
    : strip(ImGui::GetColorU32(ImGuiCol_TitleBg)), stripFocused(ImGui::GetColorU32(ImGuiCol_TitleBgActive)),
      line(ImGui::GetColorU32(ImGuiCol_TabUnfocusedActive)), lineFocused(ImGui::GetColorU32(ImGuiCol_TabActive)),
      tab(ImGui::GetColorU32(ImGuiCol_TabUnfocused)), tabFocused(ImGui::GetColorU32(ImGuiCol_Tab)),
      tabHovered(ImGui::GetColorU32(ImGuiCol_TabHovered)), active(ImGui::GetColorU32(ImGuiCol_TabUnfocusedActive)),
      activeFocused(ImGui::GetColorU32(ImGuiCol_TabActive)), text(ImGui::GetColorU32(ImGuiCol_Text))
{
}

DockTabBar::Outcome DockTabBar::Draw(ImGuiID leafId, const ImRect& strip, std::vector<Tab>& tabs, ImGuiID selected,
                                     bool focused, bool interactive, const Palette& palette, DockTabShape& shape)
{
    Outcome outcome;
    ImGuiContext& g = *GImGui;
    ImGuiWindow* window = g.CurrentWindow;
    ImDrawList* drawList = window->DrawList;
    // The strip background is drawn first, so the tabs and the bottom line lie on top of it.
    drawList->AddRectFilled(strip.Min, strip.Max, focused ? palette.stripFocused : palette.strip);

    // Kept between calls so its storage is reused instead of being allocated for every strip of
    // every frame.
    static std::vector<float> widths;
    fitWidths(tabs, strip.GetWidth(), widths);

    // Scoping ids by the leaf keeps two leaves that show the same title from sharing tab ids.
    if (interactive)
        ImGui::PushOverrideID(leafId);
    const int count = static_cast<int>(tabs.size());
    float x = strip.Min.x;
    for (int i = 0; i < count; ++i) {
        Tab& tab = tabs[static_cast<size_t>(i)];
        tab.rect = ImRect(ImVec2(x, strip.Min.y), ImVec2(x + widths[static_cast<size_t>(i)], strip.Max.y));
        // The next tab starts one ItemInnerSpacing.x after this one, the same gap that fitWidths
        // reserves.
        x = tab.rect.Max.x + g.Style.ItemInnerSpacing.x;
        bool hovered = false;
        ImGuiID tabId = 0;
        if (interactive) {
            tabId = window->GetID(tab.label);
            interact(strip, tab.rect, tab, tabId, i, count, hovered, outcome);
        }
        // The selected tab ignores hovering; any other tab shows the hover colour ahead of its
        // focused or unfocused colour.
        const bool active = tab.window == selected;
        const ImU32 colour = active ? (focused ? palette.activeFocused : palette.active)
            : hovered               ? palette.tabHovered
                                    : (focused ? palette.tabFocused : palette.tab);
        shape.Draw(drawList, tab.rect, colour);
        // A non-interactive strip, or a tab that cannot close, gets close id 0, which drawLabel
        // takes as no close button.
        const ImGuiID closeId = interactive && tab.closable ? ImGui::GetIDWithSeed("#CLOSE", nullptr, tabId) : 0;
        bool justClosed = false;
        drawLabel(drawList, tab, tabId, closeId, active, palette, justClosed);
        // If several tabs report a close in one frame, the later tab's window is the one returned.
        if (justClosed)
            outcome.closed = tab.window;
    }
    if (interactive)
        ImGui::PopID();
    // A one-pixel line along the strip's bottom edge.
    drawList->AddRectFilled(ImVec2(strip.Min.x, strip.Max.y - 1.0f), strip.Max,
                            focused ? palette.lineFocused : palette.line);
    return outcome;
}

// A title that fits and needs no close button or unsaved mark is just text; the
// rest goes through the GUI library's own tab label.
void DockTabBar::drawLabel(ImDrawList* drawList, const Tab& tab, ImGuiID tabId, ImGuiID closeId, bool active,
                           const Palette& palette, bool& justClosed)
{
    const ImVec2 padding = GImGui->Style.FramePadding;
    // A title is drawn as plain text only when the tab is at least its natural width; otherwise
    // the library's label clips it.
    if (closeId == 0 && !tab.unsaved && tab.rect.GetWidth() >= tab.width) {
        drawList->AddText(tab.rect.Min + padding, palette.text, tab.label, tab.labelEnd);
        return;
    }
    const ImGuiTabItemFlags flags = tab.unsaved ? ImGuiTabItemFlags_UnsavedDocument : ImGuiTabItemFlags_None;
    ImGui::TabItemLabelAndCloseButton(drawList, tab.rect, flags, padding, tab.label, tabId, closeId, active,
                                      &justClosed, nullptr);
}

void DockTabBar::interact(const ImRect& strip, const ImRect& rect, const Tab& tab, ImGuiID tabId, int index, int count,
                          bool& hovered, Outcome& outcome)
{
    // ItemAdd fails for a tab that is clipped away, which then neither reacts nor shows hovering.
    if (!ImGui::ItemAdd(rect, tabId))
        return;
    bool held = false;
    // PressedOnClick reports the press on mouse down, so a press that turns into a drag both
    // selects the tab and starts moving it.
    if (ImGui::ButtonBehavior(rect, tabId, &hovered, &held,
                              ImGuiButtonFlags_PressedOnClick | ImGuiButtonFlags_AllowItemOverlap))
        outcome.pressed = tab.window;
    // Lets the close button take the mouse from the tab under it.
    if (GImGui->ActiveId != tabId)
        ImGui::SetItemAllowOverlap();
    if (!held)
        return;
    // A held tab stays highlighted while the pointer leaves it during a drag.
    hovered = true;
    outcome.held = true;
    followDrag(strip, rect, tab, index, count, outcome);
}

// Natural widths when they fit, otherwise all shrunk by the same factor.
void DockTabBar::fitWidths(const std::vector<Tab>& tabs, float available, std::vector<float>& widths)
{
    const float spacing = GImGui->Style.ItemInnerSpacing.x;
    widths.clear();
    float total = 0.0f;
    for (const Tab& tab : tabs) {
        widths.push_back(tab.width);
        total += tab.width;
    }
    // Example: three tabs 100 wide in 200 with spacing 4 leave a room of 192, so scale is 0.64 and
    // each width becomes floor(64) = 64. The font-size minimum can push the total past the room.
    const float room = available - spacing * static_cast<float>(tabs.empty() ? 0 : tabs.size() - 1);
    // A zero total returns here, so the division below never divides by zero.
    if (total <= room || total <= 0.0f)
        return;
    const float scale = ImMax(0.0f, room) / total;
    const float minimum = GImGui->FontSize;
    for (float& width : widths)
        width = ImFloor(ImMax(minimum, width * scale));
}

// Dragged along the strip a tab swaps with its neighbour; dragged about one strip
// height away from it, the window is pulled out.
void DockTabBar::followDrag(const ImRect& strip, const ImRect& tabRect, const Tab& tab, int index, int count,
                            Outcome& outcome)
{
    if (!ImGui::IsMouseDragging(ImGuiMouseButton_Left))
        return;
    const ImVec2 mouse = GImGui->IO.MousePos;
    ImRect keep = strip;
    // Example: with a 20-pixel strip, the tab is pulled out once the pointer is more than 20
    // pixels above or below the strip, or past either end.
    keep.Expand(strip.GetHeight());
    if (!keep.Contains(mouse)) {
        outcome.draggedOut = tab.window;
        // The offset is where the drag started inside the tab, clamped to the tab's size.
        outcome.grabOffset =
            ImClamp(GImGui->IO.MouseClickedPos[0] - tabRect.Min, ImVec2(0.0f, 0.0f), tabRect.GetSize());
        return;
    }
    // Crossing a tab's left or right edge asks for a swap with that neighbour; the first tab
    // cannot move left and the last cannot move right.
    if (mouse.x < tabRect.Min.x && index > 0) {
        outcome.moveFrom = index;
        outcome.moveTo = index - 1;
    } else if (mouse.x > tabRect.Max.x && index + 1 < count) {
        outcome.moveFrom = index;
        outcome.moveTo = index + 1;
    }
}

} // namespace Corvantis::GUI
