// One frame of the project browser showing a folder of 10,000 files, as tiles and
// as a table, against the floor of the GUI library drawing the same number of
// plain selectable items (their file names) in a window of the same size. Both
// run in turns in one loop, so that both see the same machine load; the
// browser's time is reported as a ratio of the floor's (goal: at most 2).
#include "app/gui/GuiManager.h"
#include "editor/ProjectBrowser.h"
#include "support/HeadlessContext.h"
#include "support/ProjectFolder.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int FileCount = 10000;
const ImVec2 WindowSize(1200.0f, 700.0f);

// Files of the kinds a game's assets hold, by their names.
std::vector<std::string> makeFiles(const std::filesystem::path& folder)
{
    static const char* const extensions[] = {".png", ".crvmat", ".animseq", ".wav", ".txt"};
    std::vector<std::string> names;
    for (int i = 0; i < FileCount; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "asset_%05d%s", i, extensions[i % 5]);
        TempDir::WriteFile(folder / name, "");
        names.emplace_back(name);
    }
    return names;
}

void browserFrame(Corvantis::GUI::ProjectBrowser& browser)
{
    ImGui::NewFrame();
    if (ImGui::FindWindowByName(Corvantis::GUI::ProjectBrowser::Title) != nullptr) {
        ImGui::SetWindowPos(Corvantis::GUI::ProjectBrowser::Title, ImVec2(0.0f, 0.0f));
        ImGui::SetWindowSize(Corvantis::GUI::ProjectBrowser::Title, WindowSize);
    }
    browser.Draw();
    ImGui::Render();
}

// The floor: the names as selectable items, one per line, in a scrolling child.
void plainFrame(const std::vector<std::string>& names)
{
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(WindowSize);
    ImGui::Begin("Plain", nullptr, ImGuiWindowFlags_NoScrollbar);
    ImGui::BeginChild("Names", ImVec2(0.0f, 0.0f), true);
    for (const std::string& name : names)
        ImGui::Selectable(name.c_str());
    ImGui::EndChild();
    ImGui::End();
    ImGui::Render();
}

} // namespace

static void BrowserFrameAgainstPlainSelectables(benchmark::State& state)
{
    const HeadlessContext gui(1600.0f, 1000.0f);
    ProjectFolder project;
    const std::vector<std::string> names = makeFiles(project / "assets");
    GuiManager::Get().welcomeScreen.open = false;
    Corvantis::GUI::ProjectBrowser browser(true);
    browser.viewMode = static_cast<std::int32_t>(state.range(0));
    // Settle both (listing, first-use allocations) before measuring.
    for (int settle = 0; settle < 3; ++settle) {
        browserFrame(browser);
        plainFrame(names);
    }
    if (browser.entries.size() != names.size())
        state.SkipWithError("the browser does not list the folder");

    using Clock = std::chrono::steady_clock;
    Clock::duration browserTime{};
    Clock::duration floorTime{};
    for (auto _ : state) {
        const auto start = Clock::now();
        browserFrame(browser);
        const auto middle = Clock::now();
        plainFrame(names);
        floorTime += Clock::now() - middle;
        browserTime += middle - start;
    }
    const double runs = static_cast<double>(state.iterations());
    const double browserUs = std::chrono::duration<double, std::micro>(browserTime).count() / runs;
    const double floorUs = std::chrono::duration<double, std::micro>(floorTime).count() / runs;
    state.counters["browser_us"] = browserUs;
    state.counters["plain_us"] = floorUs;
    state.counters["ratio"] = browserUs / floorUs;
    state.SetLabel(state.range(0) == 0 ? "tiles" : "table");
}
BENCHMARK(BrowserFrameAgainstPlainSelectables)
    ->ArgName("table")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);
