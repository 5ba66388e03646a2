// Frames of the hierarchy window over 10,000 entities, flat and as chains ten
// levels deep (every level shown), against the same 10,000 rows drawn by the GUI
// library alone as plain tree nodes in a window of the same place and size, with
// the library's list clipper skipping what is off screen. The difference is the
// hierarchy's own cost per frame: walking the scene, selection, drag and drop.
#include "app/Application.h"
#include "editor/Details.h"
#include "editor/Hierarchy.h"
#include "scene/Entity.h"
#include "scene/Scene.h"
#include "support/HeadlessContext.h"
#include "support/SettingsFolder.h"

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int EntityCount = 10000;
constexpr int Depth = 10;

// One row of the library's own tree: its label and its nesting level.
struct PlainRow {
    std::string label;
    int depth;
};

// A scene of EntityCount entities: roots only (depth 1) or chains of depth entities.
std::shared_ptr<Scene> makeScene(const std::string& name, int depth, std::vector<PlainRow>& plainRows)
{
    auto scene = std::make_shared<Scene>(name, "00000000-0000-4000-8000-00000000000" + std::to_string(depth % 10));
    for (int chain = 0; chain < EntityCount / depth; ++chain) {
        std::shared_ptr<Entity> parent;
        for (int level = 0; level < depth; ++level) {
            auto entity =
                std::make_shared<Entity>("Entity " + std::to_string(chain) + "." + std::to_string(level), false);
            plainRows.push_back({entity->name + "##" + std::to_string(level == 0 ? chain : 0), level});
            if (parent)
                parent->AddChild(parent, entity);
            else
                scene->AddEntity(entity);
            parent = entity;
        }
    }
    return scene;
}

void expandAll(Hierarchy& hierarchy, const std::vector<std::shared_ptr<Entity>>& entities)
{
    for (const auto& entity : entities) {
        hierarchy.SetExpanded(*entity, true);
        expandAll(hierarchy, entity->children);
    }
}

template <typename Body>
void frame(const HeadlessContext& context, Body&& body)
{
    context.MakeCurrent();
    ImGui::NewFrame();
    body();
    ImGui::Render();
}

// The same rows as plain tree nodes, clipped by the library.
void plainTree(const std::vector<PlainRow>& rows, int depth)
{
    ImGui::SetNextWindowPos(ImVec2(220.0f, 112.0f), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(475.0f, 760.0f), ImGuiCond_Always);
    if (ImGui::Begin("Hierarchy") && ImGui::BeginChild("EntityTree", ImVec2(0.0f, -22.0f))) {
        ImGuiListClipper clipper;
        clipper.Begin(static_cast<int>(rows.size()));
        while (clipper.Step()) {
            for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
                const PlainRow& row = rows[static_cast<std::size_t>(i)];
                const float indent = static_cast<float>(row.depth) * ImGui::GetStyle().IndentSpacing;
                if (indent > 0.0f)
                    ImGui::Indent(indent);
                ImGui::TreeNodeEx(
                    row.label.c_str(),
                    ImGuiTreeNodeFlags_NoTreePushOnOpen | ImGuiTreeNodeFlags_SpanAvailWidth |
                        (row.depth + 1 < depth ? ImGuiTreeNodeFlags_DefaultOpen : ImGuiTreeNodeFlags_Leaf));
                if (indent > 0.0f)
                    ImGui::Unindent(indent);
            }
        }
    }
    ImGui::EndChild();
    ImGui::End();
}

// Both kinds of frame in turns, so that both see the same machine load; reports
// each frame's time and their ratio.
void HierarchyAgainstPlainTree(benchmark::State& state, int depth)
{
    static SettingsFolder settings;
    Application& application = Application::Get();
    std::vector<PlainRow> plainRows;
    const auto scene = makeScene("Bench " + std::to_string(depth), depth, plainRows);
    application.sceneManager.AddScene(scene);
    application.sceneManager.SetActiveScene(scene->GetUUID());

    HeadlessContext ours(1280.0f, 900.0f);
    HeadlessContext library(1280.0f, 900.0f);
    Corvantis::GUI::Details details;
    Hierarchy hierarchy(details);
    expandAll(hierarchy, scene->GetEntities());
    // A selected entity half way down, scrolled to, as picking in the viewport does.
    hierarchy.SelectByUUID(scene->GetEntities()[scene->GetEntities().size() / 2]->uuid);
    for (int i = 0; i < 3; ++i) {
        frame(ours, [&] { hierarchy.Draw(); });
        frame(library, [&] { plainTree(plainRows, depth); });
    }

    using Clock = std::chrono::steady_clock;
    Clock::duration oursTime{};
    Clock::duration libraryTime{};
    for (auto _ : state) {
        const auto start = Clock::now();
        frame(ours, [&] { hierarchy.Draw(); });
        const auto middle = Clock::now();
        frame(library, [&] { plainTree(plainRows, depth); });
        libraryTime += Clock::now() - middle;
        oursTime += middle - start;
    }
    const double frames = static_cast<double>(state.iterations());
    const double oursUs = std::chrono::duration<double, std::micro>(oursTime).count() / frames;
    const double libraryUs = std::chrono::duration<double, std::micro>(libraryTime).count() / frames;
    state.counters["hierarchy_us"] = oursUs;
    state.counters["library_us"] = libraryUs;
    state.counters["ratio"] = oursUs / libraryUs;
    application.sceneManager.RemoveScene(scene);
}

} // namespace

BENCHMARK_CAPTURE(HierarchyAgainstPlainTree, flat, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(HierarchyAgainstPlainTree, ten_levels_deep, Depth)->Unit(benchmark::kMicrosecond);
