#pragma once

#include <imgui.h>
#include <imgui_internal.h>

#include <vector>

// The tab strip of one leaf, drawn into the current window (the tree's host) with
// the GUI library's own tab look. It only reports what the mouse did; the host
// decides what that changes.
class DockTabBar {
public:
    struct Tab {
        ImGuiID window = 0;
        const char* label = nullptr;
        bool closable = false;
        bool unsaved = false;
        ImRect rect; // filled by Draw
    };
    struct Outcome {
        ImGuiID pressed = 0;
        ImGuiID closed = 0;
        ImGuiID draggedOut = 0;
        ImVec2 grabOffset{0.0f, 0.0f}; // where the pointer holds the dragged-out tab
        int moveFrom = -1;
        int moveTo = -1;
    };

    static Outcome Draw(ImGuiID leafId, const ImRect& strip, std::vector<Tab>& tabs, ImGuiID selected, bool focused);

private:
    static void fitWidths(const std::vector<Tab>& tabs, float available, std::vector<float>& widths);
    static void followDrag(const ImRect& strip, const ImRect& tabRect, const Tab& tab, int index, int count,
                           Outcome& outcome);
};
