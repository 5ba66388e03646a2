#include "app/gui/dock/DockHost.h"
#include "DockScene.h"
#include "app/gui/dock/DockBuilder.h"
#include "support/ImGuiHeadless.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <string>
#include <vector>

using namespace Corvantis::GUI;

namespace {

// What the layout of one node came to, as compared between two layouts.
struct NodeState {
    ImGuiID id = 0;
    ImRect rect;
    ImVec2 minSize;
    bool visible = false;
    int shownTabs = 0;
    bool placeable = false;
    ImGuiID treeId = 0;

    bool operator==(const NodeState& other) const
    {
        return id == other.id && rect.Min.x == other.rect.Min.x && rect.Min.y == other.rect.Min.y &&
            rect.Max.x == other.rect.Max.x && rect.Max.y == other.rect.Max.y && minSize.x == other.minSize.x &&
            minSize.y == other.minSize.y && visible == other.visible && shownTabs == other.shownTabs &&
            placeable == other.placeable && treeId == other.treeId;
    }
};

void PrintTo(const NodeState& node, std::ostream* out)
{
    *out << "node " << node.id << " (" << node.rect.Min.x << "," << node.rect.Min.y << ")-(" << node.rect.Max.x << ","
         << node.rect.Max.y << ") visible " << node.visible << " tabs " << node.shownTabs << " placeable "
         << node.placeable;
}

std::vector<NodeState> layoutOfAllTrees()
{
    std::vector<NodeState> nodes;
    for (DockNode* root : DockHost::Get().Layout().Roots())
        root->ForEachNode([&](DockNode& node) {
            const bool leaf = node.IsLeaf();
            nodes.push_back({node.id, node.rect, node.minSize, node.visible, leaf ? node.shownTabs : 0,
                             leaf && node.placeable, leaf ? node.treeId : 0});
        });
    return nodes;
}

// The layout every tree gets when laid out from scratch now.
std::vector<NodeState> freshLayoutOfAllTrees()
{
    for (DockNode* root : DockHost::Get().Layout().Roots())
        root->laidOutFor.reset();
    DockHost::Get().RefreshAll();
    return layoutOfAllTrees();
}

// Hierarchy and Assets as tabs on the left, Inspector on the right, the empty
// central node between them, and a floating node with the two logs.
class DockHostLayoutTest {
public:
    DockHostLayoutTest()
    {
        scene.build = [this] {
            const ThreePanes panes = BuildThreePanes(scene.mainId);
            left = panes.left;
            right = panes.right;
            centre = panes.centre;
            const ImGuiID logs = DockBuilder::AddNode(0);
            DockBuilder::SetNodePos(logs, ImVec2(700.0f, 450.0f));
            DockBuilder::SetNodeSize(logs, ImVec2(400.0f, 200.0f));
            DockBuilder::DockWindow("Engine Log", logs);
            DockBuilder::DockWindow("Game Log", logs);
            DockBuilder::Finish(logs);
        };
        gui.MoveMouse(640.0f, 400.0f); // over the empty centre: near no strip or bar
        Frames(3);
    }

    void Frames(int count) { gui.Frames(count, scene.Body()); }
    // Frames whose owner does not place the main dock space.
    void FramesWithoutDockSpace(int count)
    {
        gui.Frames(count, [this] {
            for (const auto& title : scene.titles) {
                scene.drawn[title] = DockHost::Begin(title.c_str(), &scene.open[title]);
                if (scene.drawn[title])
                    ImGui::TextUnformatted(title.c_str());
                DockHost::End();
            }
        });
    }
    ImRect LeafOf(const char* title) { return *DockHost::Get().NodeRect(DockHost::Get().WindowNode(title)); }

    // Each drawn docked window fills the content area of its leaf.
    void ExpectWindowsInTheirLeaves()
    {
        for (const auto& title : scene.titles) {
            const ImGuiID leafId = DockHost::Get().WindowNode(title.c_str());
            if (!scene.drawn[title] || leafId == 0)
                continue;
            const DockNode* leaf = DockBuilder::GetNode(leafId);
            SCOPED_TRACE(title);
            // The GUI library keeps window positions and sizes in whole pixels.
            const ImRect content = leaf->ContentRect(DockHost::Get().Metrics());
            const ImVec2 pos(ImFloor(content.Min.x), ImFloor(content.Min.y));
            const ImVec2 size(ImFloor(content.GetWidth()), ImFloor(content.GetHeight()));
            ExpectRect(gui.FindWindow(title)->Rect(), pos.x, pos.y, pos.x + size.x, pos.y + size.y);
        }
    }

    ImGuiHeadless gui{1280.0f, 800.0f};
    DockScene scene{{"Hierarchy", "Assets", "Inspector", "Palette", "Engine Log", "Game Log"}};
    ImGuiID left = 0, right = 0, centre = 0;
};

struct LayoutChange {
    const char* name;
    // Runs before the layout to compare with is taken.
    std::function<void(DockHostLayoutTest&)> prepare;
    // Changes something a pane's place depends on, and runs the frames that show it.
    std::function<void(DockHostLayoutTest&)> change;
};

} // namespace

// The host keeps a tree's layout while nothing it depends on changes. Whatever
// moves a pane must still move it: after each change the layout the host kept
// is the one laid out from scratch, the windows sit in it, and it differs from
// the layout before the change.
TEST(DockHostTest, KeptLayoutFollowsEveryChangeThatMovesAPane)
{
    const auto nothing = [](DockHostLayoutTest&) {};
    const std::vector<LayoutChange> changes = {
        {"display resized", nothing,
         [](DockHostLayoutTest& t) {
             ImGui::GetIO().DisplaySize = ImVec2(1000.0f, 640.0f);
             t.Frames(2);
         }},
        {"split dragged", nothing,
         [](DockHostLayoutTest& t) {
             const ImRect hierarchy = t.LeafOf("Hierarchy");
             const ImVec2 bar(hierarchy.Max.x + 2.0f, hierarchy.GetCenter().y);
             t.gui.Drag(bar, ImVec2(bar.x + 120.0f, bar.y), t.scene.Body());
             t.gui.MoveMouse(640.0f, 400.0f);
             t.Frames(2);
         }},
        {"window docked into a new split", nothing,
         [](DockHostLayoutTest& t) {
             ImGuiID below = 0;
             DockBuilder::SplitNode(t.right, ImGuiDir_Down, 0.4f, &below, nullptr);
             DockBuilder::DockWindow("Palette", below);
             t.Frames(2);
         }},
        {"window undocked", nothing,
         [](DockHostLayoutTest& t) {
             DockHost::Get().Layout().Undock(DockHost::Get().Layout().Record("Inspector"));
             t.Frames(2);
         }},
        {"only tab of a leaf closed", nothing,
         [](DockHostLayoutTest& t) {
             t.scene.open["Inspector"] = false;
             t.Frames(3);
         }},
        {"closed window opened again",
         [](DockHostLayoutTest& t) {
             t.scene.open["Inspector"] = false;
             t.Frames(3);
         },
         [](DockHostLayoutTest& t) {
             t.scene.open["Inspector"] = true;
             t.Frames(2);
         }},
        {"layout loaded", nothing,
         [](DockHostLayoutTest& t) {
             std::string ini = ImGui::SaveIniSettingsToMemory();
             const size_t ratio = ini.find("Ratio=0.25");
             ASSERT_NE(ratio, std::string::npos) << ini;
             ini.replace(ratio, 10, "Ratio=0.45");
             ImGui::LoadIniSettingsFromMemory(ini.c_str(), ini.size());
             t.Frames(2);
         }},
        {"font grown", nothing,
         [](DockHostLayoutTest& t) {
             ImGui::GetIO().FontGlobalScale = 1.5f;
             t.Frames(2);
         }},
        {"floating node moved by code", nothing,
         [](DockHostLayoutTest& t) {
             const ImGuiID logs = DockHost::Get().WindowNode("Engine Log");
             DockBuilder::SetNodePos(DockBuilder::GetNode(logs)->Root()->id, ImVec2(200.0f, 100.0f));
             t.Frames(2);
         }},
        {"dock space no longer placed", nothing, [](DockHostLayoutTest& t) { t.FramesWithoutDockSpace(2); }},
        {"dock space placed again", [](DockHostLayoutTest& t) { t.FramesWithoutDockSpace(2); },
         [](DockHostLayoutTest& t) { t.Frames(2); }},
    };
    for (const LayoutChange& row : changes) {
        SCOPED_TRACE(row.name);
        DockHostLayoutTest test;
        row.prepare(test);
        const std::vector<NodeState> before = layoutOfAllTrees();
        row.change(test);
        const std::vector<NodeState> kept = layoutOfAllTrees();
        test.ExpectWindowsInTheirLeaves();
        EXPECT_NE(kept, before);
        EXPECT_EQ(kept, freshLayoutOfAllTrees());
    }
}
