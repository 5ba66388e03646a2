#include "app/gui/components/IndeterminateProgressBar.h"

#include "app/FrameScheduler.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

namespace Corvantis::GUI::Components {

namespace {
// The chunk's share of the bar, and how many sweeps a second.
constexpr float ChunkWidth = 0.3f;
constexpr double SweepsPerSecond = 0.6;
} // namespace

void IndeterminateProgressBar(const char* overlay, ImVec2 size)
{
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window->SkipItems)
        return;
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImVec2 position = window->DC.CursorPos;
    const ImVec2 itemSize =
        ImGui::CalcItemSize(size, ImGui::CalcItemWidth(), ImGui::GetFontSize() + style.FramePadding.y * 2.0f);
    ImRect box(position, ImVec2(position.x + itemSize.x, position.y + itemSize.y));
    ImGui::ItemSize(itemSize, style.FramePadding.y);
    if (!ImGui::ItemAdd(box, 0))
        return;

    // The chunk sweeps on in every frame while the bar is shown.
    FrameScheduler::Get().RequestFrame();
    ImGui::RenderFrame(box.Min, box.Max, ImGui::GetColorU32(ImGuiCol_FrameBg), true, style.FrameRounding);
    box.Expand(ImVec2(-style.FrameBorderSize, -style.FrameBorderSize));
    // The chunk enters on the left and leaves on the right.
    const float phase = static_cast<float>(std::fmod(ImGui::GetTime() * SweepsPerSecond, 1.0));
    const float start = phase * (1.0f + ChunkWidth) - ChunkWidth;
    ImGui::RenderRectFilledRangeH(window->DrawList, box, ImGui::GetColorU32(ImGuiCol_PlotHistogram),
                                  std::max(start, 0.0f), std::min(start + ChunkWidth, 1.0f), style.FrameRounding);
    if (overlay != nullptr && overlay[0] != '\0')
        ImGui::RenderTextClipped(box.Min, box.Max, overlay, nullptr, nullptr, ImVec2(0.5f, 0.5f));
}

} // namespace Corvantis::GUI::Components
