// Frames of 30 editor windows in a deep dock tree, against the same 30 windows
// drawn by the GUI library alone at the same places: the difference is the dock
// host's own cost per frame.
#include "app/gui/dock/DockBuilder.h"
#include "app/gui/dock/DockHost.h"
#include "support/HeadlessContext.h"

#include <benchmark/benchmark.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <spdlog/spdlog.h>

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

namespace {

enum class LayoutShape { Chain, Roots, Balanced };

// A layout of about `nodes` nodes: a chain of splits far deeper than the host
// takes, floating roots each holding a window, or a balanced tree.
std::string makeLayout(LayoutShape shape, unsigned nodes)
{
    std::string ini = "[Dock][Layout]\n";
    const auto node = [&ini](unsigned id, unsigned parent, unsigned slot, const char* rest) {
        char line[128];
        std::snprintf(line, sizeof(line), "Node=0x%08X Parent=0x%08X Slot=%u%s\n", id, parent, slot, rest);
        ini += line;
    };
    constexpr unsigned First = 0x01000000u;
    switch (shape) {
    case LayoutShape::Chain:
        node(First, 0, 0, " Split=Y Pos=0,0 Size=400,300");
        for (unsigned i = 1; 2 * i < nodes; ++i) {
            node(First + 2 * i, First + 2 * (i - 1), 0, " Split=Y");
            node(First + 2 * i + 1, First + 2 * (i - 1), 1, "");
        }
        break;
    case LayoutShape::Roots:
        for (unsigned i = 0; i < nodes; ++i) {
            node(First + i, 0, 0, " Pos=10,10 Size=300,200");
            char window[64];
            std::snprintf(window, sizeof(window), "Window=0x%08X Panel %u\n", First + i, i);
            ini += window;
        }
        break;
    case LayoutShape::Balanced:
        // Heap order: node i has children 2i+1 and 2i+2, parents come first.
        for (unsigned i = 0; i < nodes; ++i) {
            const bool split = 2 * i + 2 < nodes;
            const char* rest = i == 0 ? (split ? " Split=X Pos=0,0 Size=800,600" : " Pos=0,0 Size=800,600")
                                      : (split ? " Split=Y" : "");
            node(First + i, i == 0 ? 0 : First + (i - 1) / 2, i == 0 ? 0 : (i - 1) % 2, rest);
        }
        break;
    }
    return ini;
}

// Loads into a fresh context, as the editor does at start-up and at each restart
// of its user interface; only the load is timed.
double loadSeconds(const std::string& ini)
{
    HeadlessContext context(1920.0f, 1080.0f);
    context.MakeCurrent();
    DockHost::Get();
    const auto start = std::chrono::steady_clock::now();
    ImGui::LoadIniSettingsFromMemory(ini.c_str(), ini.size());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

// Loading a layout: the time per node of a large layout against that of a small
// one of the same shape, loaded in turns in the same run. A ratio near 1 means
// the load grows linearly with the nodes, whatever the shape of the trees.
static void LayoutLoadPerNode(benchmark::State& state)
{
    const auto shape = static_cast<LayoutShape>(state.range(0));
    const auto nodes = static_cast<unsigned>(state.range(1));
    constexpr unsigned SmallNodes = 4095;
    const std::string small = makeLayout(shape, SmallNodes);
    const std::string large = makeLayout(shape, nodes);
    // The chain is refused with a warning at every load.
    spdlog::set_level(spdlog::level::off);
    double smallSeconds = 0.0;
    double largeSeconds = 0.0;
    for (auto _ : state) {
        smallSeconds += loadSeconds(small);
        largeSeconds += loadSeconds(large);
    }
    const double iterations = static_cast<double>(state.iterations());
    const double smallPerNode = smallSeconds / iterations / SmallNodes;
    const double largePerNode = largeSeconds / iterations / nodes;
    state.counters["large_ns_per_node"] = largePerNode * 1e9;
    state.counters["small_ns_per_node"] = smallPerNode * 1e9;
    state.counters["per_node_ratio"] = largePerNode / smallPerNode;
    spdlog::set_level(spdlog::level::info);
}
BENCHMARK(LayoutLoadPerNode)
    ->ArgsProduct({{static_cast<int>(LayoutShape::Chain), static_cast<int>(LayoutShape::Roots),
                    static_cast<int>(LayoutShape::Balanced)},
                   {131071, 400001}})
    ->Unit(benchmark::kMillisecond);
