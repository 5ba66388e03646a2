#include "app/gui/GuiSettling.h"

#include "app/FrameScheduler.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cfloat>
#include <cmath>

namespace Corvantis::GUI {

namespace {
// The GUI library's blink: shown for the first part of every period.
constexpr double BlinkPeriod = 1.2;
constexpr double BlinkShown = 0.8;
// A frame asked for at a change comes this long after it, so that it is past it.
constexpr double PastTheChange = 0.001;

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
} // namespace

double GuiSettling::UntilCursorBlinks(float cursorTimer)
{
    if (cursorTimer < 0.0f)
        return BlinkShown - cursorTimer;
    const double phase = std::fmod(static_cast<double>(cursorTimer), BlinkPeriod);
    return phase < BlinkShown ? BlinkShown - phase : BlinkPeriod - phase;
}

void GuiSettling::RequestFrames(FrameScheduler& scheduler)
{
    const ImGuiContext* context = ImGui::GetCurrentContext();
    if (context == nullptr)
        return;
    if (anyWindowSettling(*context))
        scheduler.RequestFrame();
    const ImGuiInputTextState& field = context->InputTextState;
    if (context->IO.ConfigInputTextCursorBlink && context->ActiveId != 0 && field.ID == context->ActiveId)
        scheduler.RequestFrameIn(UntilCursorBlinks(field.CursorAnim) + PastTheChange);
}

} // namespace Corvantis::GUI
