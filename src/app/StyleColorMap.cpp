/*
 * Maps colour indices from a newer ImGui colour list to the indices of the ImGui that is linked,
 * matching them by name. NewerNames gives each newer index its name, and Renamed translates the
 * four colours that changed name. buildMap looks each name up among the linked library's style
 * colour names. FromNewer builds the table on its first call and afterwards only indexes it.
 */
#include "app/StyleColorMap.h"

#include <imgui.h>

#include <array>
#include <cstring>

namespace {

// The newer version's colour enumeration, in order.
constexpr std::array<const char*, StyleColorMap::NewerCount> NewerNames = {
    "Text",
    "TextDisabled",
    "WindowBg",
    "ChildBg",
    "PopupBg",
    "Border",
    "BorderShadow",
    "FrameBg",
    "FrameBgHovered",
    "FrameBgActive",
    "TitleBg",
    "TitleBgActive",
    "TitleBgCollapsed",
    "MenuBarBg",
    "ScrollbarBg",
    "ScrollbarGrab",
    "ScrollbarGrabHovered",
    "ScrollbarGrabActive",
    "CheckMark",
    "SliderGrab",
    "SliderGrabActive",
    "Button",
    "ButtonHovered",
    "ButtonActive",
    "Header",
    "HeaderHovered",
    "HeaderActive",
    "Separator",
    "SeparatorHovered",
    "SeparatorActive",
    "ResizeGrip",
    "ResizeGripHovered",
    "ResizeGripActive",
    "InputTextCursor",
    "TabHovered",
    "Tab",
    "TabSelected",
    "TabSelectedOverline",
    "TabDimmed",
    "TabDimmedSelected",
    "TabDimmedSelectedOverline",
    "DockingPreview",
    "DockingEmptyBg",
    "PlotLines",
    "PlotLinesHovered",
    "PlotHistogram",
    "PlotHistogramHovered",
    "TableHeaderBg",
    "TableBorderStrong",
    "TableBorderLight",
    "TableRowBg",
    "TableRowBgAlt",
    "TextLink",
    "TextSelectedBg",
    "TreeLines",
    "DragDropTarget",
    "DragDropTargetBg",
    "UnsavedMarker",
    "NavCursor",
    "NavWindowingHighlight",
    "NavWindowingDimBg",
    "ModalWindowDimBg",
};

// Colours the newer version renamed: its name, then this version's.
constexpr std::array<std::array<const char*, 2>, 4> Renamed = {{
    {"TabSelected", "TabActive"},
    {"TabDimmed", "TabUnfocused"},
    {"TabDimmedSelected", "TabUnfocusedActive"},
    {"NavCursor", "NavHighlight"},
}};

// A linear search over the rename pairs. A name not listed in Renamed is taken to be unchanged and
// is returned as it is.
const char* currentName(const char* newerName)
{
    for (const auto& [newer, current] : Renamed)
        if (std::strcmp(newer, newerName) == 0)
            return current;
    return newerName;
}

std::array<int, StyleColorMap::NewerCount> buildMap()
{
    std::array<int, StyleColorMap::NewerCount> map{};
    for (int newer = 0; newer < StyleColorMap::NewerCount; ++newer) {
        // -1 marks a newer colour that has no counterpart in the linked version. FromNewer passes
        // it on to its caller.
        map[newer] = -1;
        const char* name = currentName(NewerNames[newer]);
        // Every current index's name is compared in full. Example: newer index 36, "TabSelected",
        // is looked up as "TabActive" and gets whichever current index has that name.
        for (int current = 0; current < ImGuiCol_COUNT; ++current)
            if (std::strcmp(ImGui::GetStyleColorName(current), name) == 0)
                map[newer] = current;
    }
    return map;
}

} // namespace

int StyleColorMap::FromNewer(int newerIndex)
{
    // Built on the first call. C++ initialises a function-local static once, even when several
    // threads call at the same time.
    static const std::array<int, NewerCount> map = buildMap();
    // An index that is negative or not below NewerCount gives -1, just like a colour with no
    // match.
    return newerIndex >= 0 && newerIndex < NewerCount ? map[newerIndex] : -1;
}
