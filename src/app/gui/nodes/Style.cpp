/*
 * Builds the dark colour set for the node editor. Only colours are assigned here, so every size
 * keeps the default from Style's member initialisers.
 */
#include "app/gui/nodes/Style.h"

namespace Corvantis::GUI::Nodes {

Style Style::Dark()
{
    // Value-initialised, so any colour left unset below would be zero (fully transparent) rather
    // than indeterminate.
    Style style{};
    style.canvasBackground = IM_COL32(34, 36, 42, 255);
    style.gridLine = IM_COL32(200, 200, 200, 28);
    style.nodeBackground = IM_COL32(52, 54, 60, 245);
    style.nodeBackgroundHovered = IM_COL32(66, 68, 76, 245);
    style.nodeBackgroundSelected = IM_COL32(70, 74, 84, 250);
    style.nodeOutline = IM_COL32(105, 108, 118, 255);
    style.titleBar = IM_COL32(44, 78, 122, 255);
    style.titleBarHovered = IM_COL32(58, 102, 160, 255);
    style.titleBarSelected = IM_COL32(66, 126, 204, 255);
    style.link = IM_COL32(92, 150, 220, 255);
    style.linkHovered = IM_COL32(130, 182, 245, 255);
    style.linkSelected = IM_COL32(250, 200, 90, 255);
    style.pin = IM_COL32(92, 150, 220, 255);
    style.pinHovered = IM_COL32(170, 210, 255, 255);
    // The box selector's fill has a low alpha (40 of 255) so nodes stay visible beneath it, while
    // its outline is more opaque.
    style.boxSelector = IM_COL32(92, 150, 220, 40);
    style.boxSelectorOutline = IM_COL32(92, 150, 220, 160);
    return style;
}

} // namespace Corvantis::GUI::Nodes
