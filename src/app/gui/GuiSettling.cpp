#include "app/gui/GuiSettling.h"

#include "app/FrameScheduler.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Corvantis::GUI {

namespace {
// The GUI library's blink: shown for the first part of every period.
constexpr double BlinkPeriod = 1.2;
constexpr double BlinkShown = 0.8;
// A frame asked for at a change comes this long after it, so that it is past it.
constexpr double PastTheChange = 0.001;
// The hover times at which the library shows a window border's and a table
// column border's resize cursor, and the tooltips' delay, in that order.
constexpr float HoverDelays[] = {0.04f, 0.06f, GuiSettling::TooltipDelay};

bool anyWindowSettling(const ImGuiContext& context)
{
    for (const ImGuiWindow* window : context.Windows) {
        // Windows not submitted this frame keep whatever count they had.
        if (!window->Active)
            continue;
        if (window->HiddenFramesCanSkipItems > 0 || window->HiddenFramesCannotSkipItems > 0 ||
            window->HiddenFramesForRenderOnly > 0 || window->AutoFitFramesX > 0 || window->AutoFitFramesY > 0)
            return true;
        // A scroll asked for (following the newest log line, say) takes effect
        // when the window is next drawn.
        if (window->ScrollTarget.x != FLT_MAX || window->ScrollTarget.y != FLT_MAX)
            return true;
    }
    return false;
}

// What the library moves a little in each frame until it gets there: the
// darkening behind a modal window fading in, and a tab bar scrolling to the
// selected tab.
bool anythingMoving(ImGuiContext& context)
{
    if (context.DimBgRatio < 1.0f && ImGui::GetTopMostPopupModal() != nullptr)
        return true;
    // Only bars drawn in this frame: one no longer drawn stays where it stopped.
    for (int i = 0; i < context.TabBars.GetMapSize(); ++i)
        if (const ImGuiTabBar* bar = context.TabBars.TryGetMapData(i);
            bar != nullptr && bar->CurrFrameVisible == context.FrameCount && bar->ScrollingAnim != bar->ScrollingTarget)
            return true;
    return false;
}

// When the hovered item next shows more for being hovered longer. The library
// counts two hover times, both grown by the time between frames however long
// that is: one from when the pointer came, one (for a tab's tooltip) from when
// the item was last held, which stands still while it is held.
std::optional<double> untilHoveredItemShows(const ImGuiContext& context)
{
    if (context.HoveredId == 0)
        return std::nullopt;
    const std::optional<double> hovered = GuiSettling::UntilHoverShows(context.HoveredIdTimer);
    if (context.ActiveId == context.HoveredId)
        return hovered;
    const std::optional<double> notHeld = GuiSettling::UntilHoverShows(context.HoveredIdNotActiveTimer);
    if (hovered && notHeld)
        return std::min(*hovered, *notHeld);
    return hovered ? hovered : notHeld;
}
} // namespace

double GuiSettling::UntilCursorBlinks(float cursorTimer)
{
    if (cursorTimer < 0.0f)
        return BlinkShown - cursorTimer;
    const double phase = std::fmod(static_cast<double>(cursorTimer), BlinkPeriod);
    return phase < BlinkShown ? BlinkShown - phase : BlinkPeriod - phase;
}

std::optional<double> GuiSettling::UntilHoverShows(float hoveredFor)
{
    // The library shows each once the time is past the delay.
    for (const float delay : HoverDelays)
        if (hoveredFor <= delay)
            return static_cast<double>(delay) - static_cast<double>(hoveredFor);
    return std::nullopt;
}

void GuiSettling::RequestFrames(FrameScheduler& scheduler)
{
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (context == nullptr)
        return;
    if (anyWindowSettling(*context) || anythingMoving(*context))
        scheduler.RequestFrame();
    const ImGuiInputTextState& field = context->InputTextState;
    if (context->IO.ConfigInputTextCursorBlink && context->ActiveId != 0 && field.ID == context->ActiveId)
        scheduler.RequestFrameIn(UntilCursorBlinks(field.CursorAnim) + PastTheChange);
    if (const std::optional<double> until = untilHoveredItemShows(*context))
        scheduler.RequestFrameIn(*until + PastTheChange);
    // Changed windows and docking are flagged unsaved once the library's saving
    // delay has run down, counted in frames' time.
    if (context->SettingsDirtyTimer > 0.0f)
        scheduler.RequestFrameIn(static_cast<double>(context->SettingsDirtyTimer) + PastTheChange);
}

} // namespace Corvantis::GUI
