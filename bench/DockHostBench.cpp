// Frames of 30 editor windows in a deep dock tree, against the same 30 windows
// drawn by the GUI library alone at the same places: the difference is the dock
// host's own cost per frame.
#include "app/gui/dock/DockBuilder.h"
#include "app/gui/dock/DockHost.h"
#include "support/HeadlessContext.h"

#include <benchmark/benchmark.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using namespace Corvantis::GUI;

namespace {
constexpr int WindowCount = 30;

class Editor {
public:
    Editor() : context(1920.0f, 1080.0f)
    {
        for (int i = 0; i < WindowCount; ++i) {
            char title[32];
            std::snprintf(title, sizeof(title), "Panel %02d", i);
            titles.emplace_back(title);
        }
    }
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    // A split chain, alternating between side by side and stacked, one window per leaf.
    void BuildDeepTree()
    {
        Frame([this] {
            const ImGuiID main = ImGui::GetID("MainDockSpace");
            DockBuilder::AddNode(main, DockNodeFlags_DockSpace);
            ImGuiID rest = main;
            for (int i = 0; i < WindowCount - 1; ++i) {
                ImGuiID leaf = 0;
                const ImGuiDir dir = i % 2 == 0 ? ImGuiDir_Left : ImGuiDir_Up;
                DockBuilder::SplitNode(rest, dir, 1.0f / static_cast<float>(WindowCount - i), &leaf, &rest);
                DockBuilder::DockWindow(titles[static_cast<size_t>(i)].c_str(), leaf);
            }
            DockBuilder::DockWindow(titles.back().c_str(), rest);
            DockBuilder::Finish(main);
        });
        for (int i = 0; i < 3; ++i)
            DockedFrame();
        for (const auto& title : titles)
            rects.push_back(ImGui::FindWindowByName(title.c_str())->Rect());
    }
    const std::vector<ImRect>& Rects() const { return rects; }
    // The library alone draws the windows where the docked ones were (no host in this context).
    void UseRects(const std::vector<ImRect>& placed) { rects = placed; }

    void DockedFrame()
    {
        Frame([this] {
            DockHost::Get().DockSpaceOverViewport(ImGui::GetID("MainDockSpace"), DockNodeFlags_PassthruCentralNode);
            for (const auto& title : titles) {
                if (DockHost::Begin(title.c_str()))
                    Content();
                DockHost::End();
            }
        });
    }

    // The windows as the host begins its docked ones: placed, with neither title
    // bar, resize grip nor collapse button, never brought to the front.
    void LibraryFrame()
    {
        constexpr ImGuiWindowFlags DockedFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove |
            ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoBringToFrontOnFocus;
        Frame([this] {
            for (size_t i = 0; i < titles.size(); ++i) {
                ImGui::SetNextWindowPos(rects[i].Min, ImGuiCond_Always);
                ImGui::SetNextWindowSize(rects[i].GetSize(), ImGuiCond_Always);
                ImGui::SetNextWindowCollapsed(false, ImGuiCond_Always);
                if (ImGui::Begin(titles[i].c_str(), nullptr, DockedFlags))
                    Content();
                ImGui::End();
            }
        });
    }

private:
    template <typename Body>
    void Frame(Body&& body)
    {
        context.MakeCurrent();
        ImGui::NewFrame();
        body();
        ImGui::Render();
    }

    // What a small editor panel holds.
    void Content()
    {
        ImGui::TextUnformatted("Selected: Player");
        if (ImGui::Button("Apply"))
            value = 0.0f;
        ImGui::SliderFloat("Speed", &value, 0.0f, 10.0f);
        ImGui::Checkbox("Visible", &enabled);
        ImGui::Separator();
        ImGui::Text("Position %.2f, %.2f", value, value * 2.0f);
    }

    HeadlessContext context;
    std::vector<std::string> titles;
    std::vector<ImRect> rects;
    float value = 0.5f;
    bool enabled = true;
};
} // namespace

// Both kinds of frame in turns, so that both see the same machine load; reports
// each frame's time and the host's share of the library's cost.
static void HostShareOfFrameCost(benchmark::State& state)
{
    Editor docked;
    docked.BuildDeepTree();
    Editor library;
    library.UseRects(docked.Rects());
    using Clock = std::chrono::steady_clock;
    Clock::duration dockedTime{};
    Clock::duration libraryTime{};
    for (auto _ : state) {
        const auto start = Clock::now();
        docked.DockedFrame();
        const auto middle = Clock::now();
        library.LibraryFrame();
        libraryTime += Clock::now() - middle;
        dockedTime += middle - start;
    }
    const double frames = static_cast<double>(state.iterations());
    const double dockedUs = std::chrono::duration<double, std::micro>(dockedTime).count() / frames;
    const double libraryUs = std::chrono::duration<double, std::micro>(libraryTime).count() / frames;
    state.counters["docked_us"] = dockedUs;
    state.counters["library_us"] = libraryUs;
    state.counters["host_share_pct"] = 100.0 * (dockedUs - libraryUs) / libraryUs;
}
BENCHMARK(HostShareOfFrameCost)->Unit(benchmark::kMicrosecond);
