#include "app/Application.h"
#include "app/GuiLogSink.h"
#include "editor/Log.h"
#include "support/HeadlessContext.h"

#include <benchmark/benchmark.h>
#include <imgui.h>
#include <spdlog/logger.h>

#include <memory>

// One frame of the log window over a log of state.range(0) lines: with the list
// clipper the cost follows the visible lines, not the length of the log.
static void LogWindowFrame(benchmark::State& state)
{
    const HeadlessContext context(1280.0f, 800.0f);

    const auto lines = static_cast<std::size_t>(state.range(0));
    auto sink = std::make_shared<GuiLogSink>(lines);
    sink->set_pattern("[%H:%M:%S.%e] [%l] %v");
    spdlog::logger logger("bench", sink);
    for (std::size_t i = 0; i < lines; ++i)
        logger.info("Loaded asset {} of the project from assets/textures/sprite_{}.png", i, i);
    Application::Get().guiLogSink = sink;

    Corvantis::GUI::Log log(true);
    for (auto _ : state) {
        ImGui::NewFrame();
        ImGui::SetNextWindowSize(ImVec2(900.0f, 400.0f));
        log.Draw();
        ImGui::Render();
    }
    state.SetLabel(std::to_string(lines) + " lines");
    Application::Get().guiLogSink.reset();
}
BENCHMARK(LogWindowFrame)->Arg(100)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);
