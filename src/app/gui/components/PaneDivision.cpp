/*
 * Lays out two bordered child panes side by side with an invisible button between them as the drag
 * bar. Draw sizes the panes from ratio, and while the bar is held it feeds the mouse's horizontal
 * movement to DraggedRatio, whose clamped result becomes the new ratio.
 */
#include "app/gui/components/PaneDivision.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace Corvantis::GUI::Components {

float PaneDivision::DraggedRatio(float current, float deltaX, float width)
{
    // Zero, negative, NaN or infinite widths leave the ratio as it is, which also keeps the
    // division below finite.
    if (!(width > 0.0f) || !std::isfinite(width))
        return current;
    const float wanted = current + deltaX / width;
    if (!std::isfinite(wanted))
        return current;
    // Below twice the minimum width the bounds would cross: the panes then meet halfway.
    const float lowest = std::min(MinPaneWidth / width, 0.5f);
    const float highest = std::max(1.0f - MinPaneWidth / width, 0.5f);
    // E.g. width 400: bounds 0.125 and 0.875; width 80: both bounds are 0.5, so any drag gives
    // 0.5.
    return std::clamp(wanted, lowest, highest);
}

void PaneDivision::Draw(const std::string& id, float paneHeight, const std::function<void()>& drawLeft,
                        const std::function<void()>& drawRight)
{
    const ImVec2 region = ImGui::GetContentRegionAvail();
    const float width = region.x;
    // A height of 0 or less means the region's available height, and the result is at least 1
    // pixel.
    const float height = std::max(paneHeight > 0.0f ? paneHeight : region.y, 1.0f);
    // The bar's width comes off the right pane, so panes and bar fill the region.
    const float leftWidth = std::max(ratio * width, MinPaneWidth);
    // E.g. width 1000 and ratio 0.3: left 300, right 692. In a very narrow region the minimum
    // widths can make the panes overrun it.
    const float rightWidth = std::max(width - ratio * width - BarWidth, MinPaneWidth);

    ImGui::BeginChild((id + "LeftPane").c_str(), ImVec2(leftWidth, height), true);
    drawLeft();
    ImGui::EndChild();

    ImGui::SameLine(0.0f, 0.0f);
    // At least 10 pixels tall so the bar stays grabbable in a short region.
    ImGui::InvisibleButton(("##" + id + "Splitter").c_str(), ImVec2(BarWidth, std::max(height, 10.0f)));
    if (ImGui::IsItemHovered())
        ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
    if (ImGui::IsItemActive())
        ratio = DraggedRatio(ratio, ImGui::GetIO().MouseDelta.x, width);

    ImGui::SameLine(0.0f, 0.0f);
    ImGui::BeginChild((id + "RightPane").c_str(), ImVec2(rightWidth, height), true);
    drawRight();
    ImGui::EndChild();
}

} // namespace Corvantis::GUI::Components
