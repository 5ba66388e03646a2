// The GUI library's vector operators, before its headers come in.
#define IMGUI_DEFINE_MATH_OPERATORS

#include "app/gui/dock/DockTabBar.h"

DockTabBar::Outcome DockTabBar::Draw(ImGuiID leafId, const ImRect& strip, std::vector<Tab>& tabs, ImGuiID selected,
                                     bool focused)
{
    Outcome outcome;
    ImGuiContext& g = *GImGui;
    ImGuiWindow* window = g.CurrentWindow;
    ImDrawList* drawList = window->DrawList;
    drawList->AddRectFilled(strip.Min, strip.Max, ImGui::GetColorU32(focused ? ImGuiCol_TitleBgActive : ImGuiCol_TitleBg));

    static std::vector<float> widths;
    fitWidths(tabs, strip.GetWidth(), widths);

    ImGui::PushOverrideID(leafId);
    ImGui::PushClipRect(strip.Min, strip.Max, true);
    const int count = static_cast<int>(tabs.size());
    float x = strip.Min.x;
    for (int i = 0; i < count; ++i) {
        Tab& tab = tabs[static_cast<size_t>(i)];
        const ImRect rect(ImVec2(x, strip.Min.y), ImVec2(x + widths[static_cast<size_t>(i)], strip.Max.y));
        x = rect.Max.x + g.Style.ItemInnerSpacing.x;
        tab.rect = rect;
        const ImGuiID tabId = window->GetID(tab.label);
        if (!ImGui::ItemAdd(rect, tabId))
            continue;
        bool hovered = false;
        bool held = false;
        if (ImGui::ButtonBehavior(rect, tabId, &hovered, &held,
                                  ImGuiButtonFlags_PressedOnClick | ImGuiButtonFlags_AllowItemOverlap))
            outcome.pressed = tab.window;
        // Lets the close button take the mouse from the tab under it.
        if (g.ActiveId != tabId)
            ImGui::SetItemAllowOverlap();
        if (held)
            followDrag(strip, rect, tab, i, count, outcome);

        const bool active = tab.window == selected;
        const ImGuiCol colour = active ? (focused ? ImGuiCol_TabActive : ImGuiCol_TabUnfocusedActive)
                                       : (hovered || held) ? ImGuiCol_TabHovered
                                                           : (focused ? ImGuiCol_Tab : ImGuiCol_TabUnfocused);
        const ImGuiTabItemFlags flags = tab.unsaved ? ImGuiTabItemFlags_UnsavedDocument : ImGuiTabItemFlags_None;
        ImGui::TabItemBackground(drawList, rect, flags, ImGui::GetColorU32(colour));
        const ImGuiID closeId = tab.closable ? ImGui::GetIDWithSeed("#CLOSE", nullptr, tabId) : 0;
        bool justClosed = false;
        ImGui::TabItemLabelAndCloseButton(drawList, rect, flags, g.Style.FramePadding, tab.label, tabId, closeId, active,
                                          &justClosed, nullptr);
        if (justClosed)
            outcome.closed = tab.window;
    }
    ImGui::PopClipRect();
    ImGui::PopID();
    const float lineY = strip.Max.y - 1.0f;
    drawList->AddLine(ImVec2(strip.Min.x, lineY), ImVec2(strip.Max.x, lineY),
                      ImGui::GetColorU32(focused ? ImGuiCol_TabActive : ImGuiCol_TabUnfocusedActive));
    return outcome;
}

// Natural widths when they fit, otherwise all shrunk by the same factor.
void DockTabBar::fitWidths(const std::vector<Tab>& tabs, float available, std::vector<float>& widths)
{
    const float spacing = GImGui->Style.ItemInnerSpacing.x;
    widths.clear();
    float total = 0.0f;
    for (const Tab& tab : tabs) {
        widths.push_back(ImGui::TabItemCalcSize(tab.label, tab.closable).x);
        total += widths.back();
    }
    const float room = available - spacing * static_cast<float>(tabs.empty() ? 0 : tabs.size() - 1);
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
    keep.Expand(strip.GetHeight());
    if (!keep.Contains(mouse)) {
        outcome.draggedOut = tab.window;
        outcome.grabOffset = ImClamp(GImGui->IO.MouseClickedPos[0] - tabRect.Min, ImVec2(0.0f, 0.0f), tabRect.GetSize());
        return;
    }
    if (mouse.x < tabRect.Min.x && index > 0) {
        outcome.moveFrom = index;
        outcome.moveTo = index - 1;
    } else if (mouse.x > tabRect.Max.x && index + 1 < count) {
        outcome.moveFrom = index;
        outcome.moveTo = index + 1;
    }
}
