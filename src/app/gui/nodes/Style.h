#pragma once

#include <imgui.h>

namespace Corvantis::GUI::Nodes {

// Colours (packed the GUI library's way) and sizes of a node editor. Sizes are
// in pixels at zoom 1 and scale with the zoom.
struct Style {
    ImU32 canvasBackground;
    ImU32 gridLine;
    ImU32 nodeBackground;
    ImU32 nodeBackgroundHovered;
    ImU32 nodeBackgroundSelected;
    ImU32 nodeOutline;
    ImU32 titleBar;
    ImU32 titleBarHovered;
    ImU32 titleBarSelected;
    ImU32 link;
    ImU32 linkHovered;
    ImU32 linkSelected;
    ImU32 pin;
    ImU32 pinHovered;
    ImU32 boxSelector;
    ImU32 boxSelectorOutline;

    float gridSpacing = 24.0f;
    float nodeCornerRounding = 4.0f;
    ImVec2 nodePadding{8.0f, 8.0f};
    // Nodes are at least this wide, padding included.
    float nodeMinWidth = 110.0f;
    float nodeBorderThickness = 1.0f;
    float linkThickness = 3.0f;
    // How far from a link's curve the pointer still picks the link.
    float linkHoverDistance = 7.0f;
    float pinRadius = 4.0f;
    // How far from a pin's centre the pointer still picks the pin.
    float pinHoverRadius = 10.0f;

    // Light-on-dark colours that sit well with the editor's dark theme.
    static Style Dark();
};

} // namespace Corvantis::GUI::Nodes
