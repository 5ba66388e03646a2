#pragma once

#include "app/gui/dock/DockTabShape.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <vector>

namespace Corvantis::GUI {

// The tab strip of one leaf, drawn into the current window (the tree's host) with
// the GUI library's tab look. It only reports what the mouse did; the host decides
// what that changes.
class DockTabBar {
public:
    struct Tab {
        ImGuiID window = 0;
        const char* label = nullptr;
        const char* labelEnd = nullptr; // before any "##" part
        float width = 0.0f; // natural width (ImGui::TabItemCalcSize)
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
        bool held = false;
    };
    // The style's colours, looked up once for all the strips of a frame.
    struct Palette {
        Palette();
        ImU32 strip, stripFocused, line, lineFocused;
        ImU32 tab, tabFocused, tabHovered, active, activeFocused, text;
    };

    // A strip that is not interactive is only drawn (no hovering, no clicks).
    static Outcome Draw(ImGuiID leafId, const ImRect& strip, std::vector<Tab>& tabs, ImGuiID selected, bool focused,
                        bool interactive, const Palette& palette, DockTabShape& shape);

private:
    static void fitWidths(const std::vector<Tab>& tabs, float available, std::vector<float>& widths);
    static void interact(const ImRect& strip, const ImRect& rect, const Tab& tab, ImGuiID tabId, int index, int count,
                         bool& hovered, Outcome& outcome);
    static void drawLabel(ImDrawList* drawList, const Tab& tab, ImGuiID tabId, ImGuiID closeId, bool active,
                          const Palette& palette, bool& justClosed);
    static void followDrag(const ImRect& strip, const ImRect& tabRect, const Tab& tab, int index, int count,
                           Outcome& outcome);
};

} // namespace Corvantis::GUI
