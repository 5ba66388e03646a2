#include "editor/Log.h"

#include "app/Application.h"
#include "app/GuiLogSink.h"

#include <string_view>
#include <vector>

namespace Corvantis::GUI {

std::optional<ImVec4> Log::LevelColour(int level)
{
    switch (level) {
    case 1: return ImVec4(0.6f, 0.6f, 0.6f, 1.0f);
    case 3: return ImVec4(1.0f, 1.0f, 0.0f, 1.0f);
    case 4:
    case 5: return ImVec4(1.0f, 0.0f, 0.0f, 1.0f);
    default: return std::nullopt;
    }
}

void Log::Draw()
{
    // A usable size where no layout places the windows; the log dock overrides it.
    ImGui::SetNextWindowSize(ImVec2(720.0f, 260.0f), ImGuiCond_FirstUseEver);
    if (BeginWindow(EngineLogTitle, &open)) {
        drawRecords();
        drawOptions();
    }
    EndWindow(EngineLogTitle);

    ImGui::SetNextWindowSize(ImVec2(720.0f, 260.0f), ImGuiCond_FirstUseEver);
    BeginWindow(GameLogTitle, &open);
    EndWindow(GameLogTitle);
}

void Log::drawRecords()
{
    if (ImGui::BeginChild("CommandLineScrollingRegion", ImVec2(0.0f, -ImGui::GetFrameHeightWithSpacing()))) {
        const std::shared_ptr<GuiLogSink>& sink = Application::Get().guiLogSink;
        ImGuiListClipper clipper;
        clipper.Begin(sink ? static_cast<int>(sink->GetCount()) : 0);
        // Only the lines in view are copied out of the sink and drawn.
        while (clipper.Step()) {
            const auto first = static_cast<std::size_t>(clipper.DisplayStart);
            const auto count = static_cast<std::size_t>(clipper.DisplayEnd - clipper.DisplayStart);
            for (const LogEntry& record : sink->GetEntries(first, count)) {
                std::string_view line = record.text;
                while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
                    line.remove_suffix(1);
                const std::optional<ImVec4> colour = coloredText ? LevelColour(record.level) : std::nullopt;
                if (colour)
                    ImGui::PushStyleColor(ImGuiCol_Text, *colour);
                ImGui::TextUnformatted(line.data(), line.data() + line.size());
                if (colour)
                    ImGui::PopStyleColor();
            }
        }
        clipper.End();
        followNewest(sink ? sink->GetCount() : 0);
    }
    ImGui::EndChild();
}

void Log::followNewest(std::size_t lines)
{
    const float scrollY = ImGui::GetScrollY();
    // Only the user moves the view up (a taller window clamps it to the end, not
    // above it), so that, and not our own pending scroll, switches following off.
    if (autoScroll && scrollY < lastScrollY && scrollY < ImGui::GetScrollMaxY())
        autoScroll = false;
    // A scroll only when the end moved or the view is not there: a scroll asked for
    // makes the next frame due, so one asked for in every frame would keep an idle
    // editor drawing.
    if (autoScroll && (lines != lastLines || scrollY < ImGui::GetScrollMaxY()))
        ImGui::SetScrollHereY(1.0f);
    lastScrollY = scrollY;
    lastLines = lines;
}

void Log::drawOptions()
{
    if (ImGui::BeginPopup("Options")) {
        ImGui::Checkbox("Auto-scroll", &autoScroll);
        ImGui::Checkbox("Colored Text", &coloredText);
        ImGui::EndPopup();
    }
    if (ImGui::Button("Options"))
        ImGui::OpenPopup("Options");
}

} // namespace Corvantis::GUI
