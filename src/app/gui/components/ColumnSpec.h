#pragma once

#include <imgui.h>

#include <string>
#include <utility>

namespace Corvantis::GUI::Components {

// One column of a TableView: its header text, the GUI library's column flags
// and its width (or weight, for a stretching column; 0 shares equally).
struct ColumnSpec {
    ColumnSpec(std::string name, ImGuiTableColumnFlags flags = ImGuiTableColumnFlags_WidthStretch, float width = 0.0f)
        : name(std::move(name)), flags(flags), width(width)
    {
    }

    std::string name;
    ImGuiTableColumnFlags flags;
    float width;
};

} // namespace Corvantis::GUI::Components
