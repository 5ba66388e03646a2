#include "editor/StatusStrip.h"

#include "app/Application.h"
#include "app/FrameScheduler.h"
#include "app/gui/Icons.h"
#include "editor/Workspaces.h"

#include <fmt/format.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace Corvantis::GUI {

std::string StatusStrip::WorkspaceLabel()
{
    return Workspaces::GetCurrentName() + (Workspaces::IsTopologyOverride() ? "*" : "");
}

std::string StatusStrip::FrameRateText(int framesPerSecond, float frameTimeMs)
{
    return fmt::format("FPS: {} | ({:.2f} ms)", framesPerSecond, frameTimeMs);
}

std::string StatusStrip::FormatCountdown(float remainingSeconds)
{
    const float minutes = std::floor(remainingSeconds / 60.0f);
    const int seconds = static_cast<int>(remainingSeconds) % 60;
    return fmt::format("Autosaving in: {:.0f}:{:02d}", minutes, seconds);
}

void StatusStrip::Draw(const std::function<void()>& playControls, float playControlsWidth)
{
    const Application& application = Application::Get();
    const std::string frameRate = FrameRateText(application.timing.GetFPS(), application.timing.GetFrameTimeMs());
    const std::string workspace = WorkspaceLabel();
    const ImGuiStyle& style = ImGui::GetStyle();

    // Right-aligned; on a narrow window it follows the menus instead.
    const float width = ImGui::CalcTextSize(workspace.c_str()).x + ImGui::CalcTextSize(ICON_CI_SAVE).x +
        playControlsWidth + ImGui::CalcTextSize(frameRate.c_str()).x + 4.0f * style.ItemSpacing.x +
        style.WindowPadding.x;
    const float right = ImGui::GetWindowContentRegionMax().x;
    if (right - width > ImGui::GetCursorPosX())
        ImGui::SetCursorPosX(right - width);

    ImGui::TextUnformatted(workspace.c_str());
    ImGui::TextColored(ImVec4(0.7f, 0.9f, 1.0f, 1.0f), ICON_CI_SAVE);
    if (ImGui::IsItemHovered())
        drawAutosaveTooltip();
    playControls();
    ImGui::TextUnformatted(frameRate.c_str());
}

std::vector<StatusStrip::TooltipLine> StatusStrip::TooltipLines()
{
    const Application& application = Application::Get();
    const AutosaveStatus& status = application.lastAutosave;
    std::vector<TooltipLine> lines{{"Autosaved: " + status.text}};
    if (status.failed)
        lines.push_back({"Autosave failed: " + status.failureText, true});
    lines.push_back({FormatCountdown(application.timing.autosaveRemaining)});
    return lines;
}

double StatusStrip::UntilCountdownChanges(float remainingSeconds)
{
    // The countdown shows whole seconds: it changes when the remaining time falls
    // below the whole second under it (at once on a whole second), and a frame
    // just after that shows it.
    constexpr double PastTheChange = 0.001;
    const double remaining = std::max(static_cast<double>(remainingSeconds), 0.0);
    return remaining - std::floor(remaining) + PastTheChange;
}

void StatusStrip::drawAutosaveTooltip()
{
    // The countdown in it runs only while the scene is not played, which draws
    // every frame anyway.
    Corvantis::FrameScheduler::Get().RequestFrameIn(UntilCountdownChanges(Application::Get().timing.autosaveRemaining));
    ImGui::BeginTooltip();
    for (const TooltipLine& line : TooltipLines()) {
        if (line.problem)
            ImGui::TextColored(ImVec4(1.0f, 0.4f, 0.4f, 1.0f), "%s", line.text.c_str());
        else
            ImGui::TextUnformatted(line.text.c_str());
    }
    ImGui::EndTooltip();
}

} // namespace Corvantis::GUI
