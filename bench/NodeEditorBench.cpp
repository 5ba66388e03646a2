// One GUI frame of the node editor with 64 nodes (title, input and output pin)
// and 64 links, against the floor of the same picture drawn with plain GUI
// calls: grid, node frames, texts, pins and curves, without the editor's layers,
// placement, hit testing and bookkeeping. Both run in turns in one loop,
// so that both see the same machine load; the editor's time is reported as a
// ratio of the floor's (goal: at most 2).
#ifndef IMGUI_DEFINE_MATH_OPERATORS
#define IMGUI_DEFINE_MATH_OPERATORS
#endif

#include "app/gui/nodes/Editor.h"
#include "support/HeadlessContext.h"

#include <benchmark/benchmark.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

// Node ids run from 1 to NodeCount; node n owns input pin 2n and output pin 2n+1, so node 1 has
// pins 2 and 3 and node 64 has pins 128 and 129.
constexpr int NodeCount = 64;

// One frame of the headless GUI, everything inside one full-size window.
template <typename Body>
void frame(Body body)
{
    // Each frame runs from NewFrame to Render, so the timed work includes building the whole draw
    // list for the body.
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::Begin("Bench", nullptr, ImGuiWindowFlags_NoDecoration);
    body();
    ImGui::End();
    ImGui::Render();
}

// Eight nodes per row, 180 apart across and 120 apart down. Index 9 lands at (220, 160), and the
// last row starts at y = 880, inside the 1000-high display.
ImVec2 gridPosition(int node) { return ImVec2(40.0f + 180.0f * (node % 8), 40.0f + 120.0f * (node / 8)); }

void drawWithEditor(Corvantis::GUI::Nodes::Editor& editor, const std::vector<std::string>& titles)
{
    editor.Begin("Canvas");
    // The order of node, title bar, then input and output pins between BeginNode and EndNode is
    // the order in which the editor's calls are made.
    for (int node = 1; node <= NodeCount; ++node) {
        editor.BeginNode(node);
        editor.BeginTitleBar();
        ImGui::TextUnformatted(titles[node - 1].c_str());
        editor.EndTitleBar();
        editor.BeginInputPin(2 * node);
        ImGui::TextUnformatted("In");
        editor.EndPin();
        editor.BeginOutputPin(2 * node + 1);
        ImGui::TextUnformatted("Out");
        editor.EndPin();
        editor.EndNode();
    }
    // Link id n joins node n's output to node n+1's input, for example link 1 goes from pin 3 to
    // pin 4.
    for (int node = 1; node < NodeCount; ++node)
        editor.Link(node, 2 * node + 1, 2 * (node + 1));
    // The last link, id 64, joins node 64's output (pin 129) back to node 1's input (pin 2), which
    // closes the ring so there are as many links as nodes.
    editor.Link(NodeCount, 2 * NodeCount + 1, 2);
    editor.End();
}

// The floor: what a reader sees of the same frame, drawn directly.
void drawPlainly(const std::vector<std::string>& titles)
{
    ImGui::BeginChild("Canvas", ImVec2(0.0f, 0.0f), false, ImGuiWindowFlags_NoScrollbar);
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    const ImVec2 origin = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    drawList->AddRectFilled(origin, origin + size, IM_COL32(34, 36, 42, 255));
    // Grid lines every 24 pixels; on the 1600-wide display that gives 67 vertical lines and 42
    // horizontal ones.
    for (float x = 0.0f; x < size.x; x += 24.0f)
        drawList->AddLine(ImVec2(origin.x + x, origin.y), ImVec2(origin.x + x, origin.y + size.y),
                          IM_COL32(200, 200, 200, 28));
    for (float y = 0.0f; y < size.y; y += 24.0f)
        drawList->AddLine(ImVec2(origin.x, origin.y + y), ImVec2(origin.x + size.x, origin.y + y),
                          IM_COL32(200, 200, 200, 28));
    // Both vectors are indexed by node id 1 to 64, so slot 0 is left unused.
    std::vector<ImVec2> outputs(NodeCount + 1), inputs(NodeCount + 1);
    for (int node = 1; node <= NodeCount; ++node) {
        // Node ids start at 1 while grid indices start at 0, which puts each node where the
        // editor's SetNodePosition(node + 1, gridPosition(node)) placed it.
        const ImVec2 corner = origin + gridPosition(node - 1);
        const ImVec2 end = corner + ImVec2(110.0f, 80.0f);
        drawList->AddRectFilled(corner, end, IM_COL32(52, 54, 60, 245), 4.0f);
        drawList->AddRectFilled(corner, ImVec2(end.x, corner.y + 30.0f), IM_COL32(44, 78, 122, 255), 4.0f,
                                ImDrawFlags_RoundCornersTop);
        drawList->AddRect(corner, end, IM_COL32(105, 108, 118, 255), 4.0f);
        ImGui::SetCursorScreenPos(corner + ImVec2(8.0f, 8.0f));
        ImGui::TextUnformatted(titles[node - 1].c_str());
        ImGui::TextUnformatted("In");
        ImGui::TextUnformatted("Out");
        // Inputs sit on the left edge 40 pixels down and outputs on the right edge 60 pixels down,
        // inside the 110 by 80 frame.
        inputs[node] = corner + ImVec2(0.0f, 40.0f);
        outputs[node] = corner + ImVec2(110.0f, 60.0f);
        drawList->AddCircleFilled(inputs[node], 4.0f, IM_COL32(92, 150, 220, 255));
        drawList->AddCircleFilled(outputs[node], 4.0f, IM_COL32(92, 150, 220, 255));
    }
    for (int node = 1; node <= NodeCount; ++node) {
        const ImVec2 from = outputs[node];
        // node % NodeCount + 1 maps 1 to 2 and 64 to 1, giving the same ring as the editor's
        // links.
        const ImVec2 to = inputs[node % NodeCount + 1];
        // Control points 60 pixels out horizontally make each curve leave and enter its pins
        // level.
        drawList->AddBezierCubic(from, from + ImVec2(60.0f, 0.0f), to - ImVec2(60.0f, 0.0f), to,
                                 IM_COL32(92, 150, 220, 255), 3.0f);
    }
    ImGui::EndChild();
}

} // namespace

static void EditorFrameAgainstPlainDrawing(benchmark::State& state)
{
    const HeadlessContext gui(1600.0f, 1000.0f);
    // A fixed mouse position gives the editor's hit testing the same input on every frame.
    ImGui::GetIO().MousePos = ImVec2(400.0f, 300.0f);
    const Corvantis::GUI::Nodes::Style style = Corvantis::GUI::Nodes::Style::Dark();
    Corvantis::GUI::Nodes::Editor editor(style);
    std::vector<std::string> titles;
    for (int node = 0; node < NodeCount; ++node) {
        titles.push_back("Sequence " + std::to_string(node));
        // Positions are set once before any frame; the loop only draws.
        editor.SetNodePosition(node + 1, gridPosition(node));
    }
    // Settle both (first-use allocations) before measuring.
    for (int settle = 0; settle < 3; ++settle) {
        frame([&] { drawWithEditor(editor, titles); });
        frame([&] { drawPlainly(titles); });
    }

    using Clock = std::chrono::steady_clock;
    Clock::duration editorTime{};
    Clock::duration floorTime{};
    // Editor frame, then floor frame, are timed separately within one iteration, so both share the
    // same machine load.
    for (auto _ : state) {
        const auto start = Clock::now();
        frame([&] { drawWithEditor(editor, titles); });
        const auto middle = Clock::now();
        frame([&] { drawPlainly(titles); });
        floorTime += Clock::now() - middle;
        editorTime += middle - start;
    }
    const double runs = static_cast<double>(state.iterations());
    const double editorUs = std::chrono::duration<double, std::micro>(editorTime).count() / runs;
    const double floorUs = std::chrono::duration<double, std::micro>(floorTime).count() / runs;
    state.counters["editor_us"] = editorUs;
    state.counters["plain_us"] = floorUs;
    // Each time is averaged over the iterations, so the ratio compares per-frame costs.
    state.counters["ratio"] = editorUs / floorUs;
}
// MinTime(2.0) keeps iterating for at least two seconds to steady the averages.
BENCHMARK(EditorFrameAgainstPlainDrawing)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
