/*
 * Checks DockBuilder against the layout DockHost produces in a headless ImGui context. A DockScene
 * runs the build callback and draws each titled window, and the test compares window and node
 * rectangles with values computed from the host's metrics. Each expected size follows the same
 * rule as the host: a split gives its ratio of the extent left after the splitter bar, rounded to
 * whole pixels. The first test splits the main dock space into left, right, bottom and central
 * nodes and checks that the empty centre lets the mouse through. The second builds a floating node
 * holding two logs as tabs and switches tabs with a click.
 */
#include "app/gui/dock/DockBuilder.h"
#include "DockScene.h"
#include "app/gui/Icons.h"
#include "app/gui/dock/DockHost.h"
#include "support/ImGuiHeadless.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Corvantis::GUI;

namespace {
// The share of a split after the splitter bar, rounded to whole pixels.
float share(float extent, float splitter, float ratio) { return std::floor((extent - splitter) * ratio + 0.5f); }
} // namespace

TEST(DockBuilderTest, SplitsPlaceWindowsInTheWorkAreaAndLeaveThePassthroughCentre)
{
    ImGuiHeadless gui(1280.0f, 800.0f);
    DockScene scene({"Hierarchy", "Inspector", "Console"});
    ImGuiID left = 0, right = 0, bottom = 0, centre = 0;
    scene.build = [&] {
        ImGuiID rest = 0;
        // The node is removed and added again as a dock space, so the splits always start from an
        // empty node.
        DockBuilder::RemoveNode(scene.mainId);
        DockBuilder::AddNode(scene.mainId, DockNodeFlags_DockSpace);
        DockBuilder::SplitNode(scene.mainId, ImGuiDir_Left, 0.25f, &left, &rest);
        // The right split takes 0.3 of what is left, so the middle column keeps 0.7, which is why
        // middleWidth below uses 0.7.
        DockBuilder::SplitNode(rest, ImGuiDir_Right, 0.3f, &right, &rest);
        // The bottom takes 0.2 of the middle column's height, leaving 0.8 for the central node
        // above it.
        DockBuilder::SplitNode(rest, ImGuiDir_Down, 0.2f, &bottom, &centre);
        DockBuilder::DockWindow("Hierarchy", left);
        DockBuilder::DockWindow("Inspector", right);
        DockBuilder::DockWindow("Console", bottom);
        DockBuilder::Finish(scene.mainId);
    };
    gui.Frames(3, scene.Body());

    const DockNode::Metrics m = DockHost::Get().Metrics();
    const float bar = m.splitterSize;
    const float tab = m.tabStripHeight;
    // For example, with a 4-pixel bar, leftWidth = floor((1280 - 4) * 0.25 + 0.5) = floor(319.5) =
    // 319.
    const float leftWidth = share(1280.0f, bar, 0.25f);
    const float restX = leftWidth + bar;
    const float middleWidth = share(1280.0f - restX, bar, 0.7f);
    // rightX is where the right leaf begins: past the left leaf, the first bar, the middle column
    // and the second bar.
    const float rightX = restX + middleWidth + bar;
    const float topHeight = share(800.0f, bar, 0.8f);

    // A docked window starts one tab strip below its node's top, because the tab strip sits above
    // the content.
    ExpectRect(gui.FindWindow("Hierarchy")->Rect(), 0.0f, tab, leftWidth, 800.0f);
    ExpectRect(gui.FindWindow("Inspector")->Rect(), rightX, tab, 1280.0f, 800.0f);
    ExpectRect(gui.FindWindow("Console")->Rect(), restX, topHeight + bar + tab, rightX - bar, 800.0f);
    // The central node holds no window, so its rectangle is read from the host; it spans the
    // middle column down to the top of the bar above Console.
    ExpectRect(*DockHost::Get().NodeRect(centre), restX, 0.0f, rightX - bar, topHeight);
    for (const char* title : {"Hierarchy", "Inspector", "Console"})
        EXPECT_TRUE(scene.drawn[title]) << title;

    // The empty central node takes no mouse: the scene behind it gets it.
    gui.MoveMouse(restX + 50.0f, 200.0f);
    // The point lies inside the central node: x is past restX and y = 200 is above the bottom
    // split.
    gui.Frames(2, scene.Body());
    EXPECT_EQ(gui.Context()->HoveredWindow, nullptr);
    EXPECT_FALSE(ImGui::GetIO().WantCaptureMouse);
}

// The default log dock as the editor's start-up builds it.
TEST(DockBuilderTest, DefaultLogDockFloatsBothLogsAsTabsOfOneNode)
{
    const std::string engineLog = ICON_CI_FILE_TEXT " Engine Log";
    const std::string gameLog = ICON_CI_FILE_TEXT " Game Log";
    ImGuiHeadless gui(1920.0f, 1080.0f);
    DockScene scene({engineLog, gameLog});
    ImGuiID dock = 0;
    scene.build = [&] {
        dock = ImGui::GetID("LogDock");
        DockBuilder::RemoveNode(dock);
        // Added without DockNodeFlags_DockSpace, the node is a floating root, which IsFloating
        // confirms below.
        DockBuilder::AddNode(dock);
        DockBuilder::SetNodeSize(dock, ImVec2(1600.0f, 320.0f));
        DockBuilder::SetNodePos(dock, ImVec2(180.0f, 720.0f));
        DockBuilder::DockWindow(engineLog.c_str(), dock);
        DockBuilder::DockWindow(gameLog.c_str(), dock);
        DockBuilder::Finish(dock);
    };
    gui.Frames(3, scene.Body());

    DockHost& host = DockHost::Get();
    EXPECT_EQ(host.WindowNode(engineLog.c_str()), dock);
    EXPECT_EQ(host.WindowNode(gameLog.c_str()), dock);
    EXPECT_TRUE(DockBuilder::GetNode(dock)->IsFloating());
    // The rectangle comes from the position and size set in the build: 180 + 1600 = 1780 and 720 +
    // 320 = 1040.
    ExpectRect(*host.NodeRect(dock), 180.0f, 720.0f, 1780.0f, 1040.0f);
    // The first docked is the active tab; the other is not drawn at all.
    const float tab = host.Metrics().tabStripHeight;
    ExpectRect(gui.FindWindow(engineLog)->Rect(), 180.0f, 720.0f + tab, 1780.0f, 1040.0f);
    EXPECT_TRUE(scene.drawn[engineLog]);
    EXPECT_FALSE(scene.drawn[gameLog]);
    const ImGuiWindow* hidden = gui.FindWindow(gameLog);
    EXPECT_TRUE(hidden == nullptr || !hidden->Active);

    // Both titles show as tabs, side by side; a click on the second switches.
    const auto engineTab = host.TabRect(engineLog.c_str());
    const auto gameTab = host.TabRect(gameLog.c_str());
    ASSERT_TRUE(engineTab && gameTab);
    EXPECT_LT(engineTab->Max.x, gameTab->Min.x);
    // Clicking the Game Log tab's centre makes it active, and the extra frame lets the scene's
    // drawn flags reflect the switch.
    gui.Click(gameTab->GetCenter().x, gameTab->GetCenter().y, scene.Body());
    gui.Frame(scene.Body());
    EXPECT_TRUE(scene.drawn[gameLog]);
    EXPECT_FALSE(scene.drawn[engineLog]);
    ExpectRect(gui.FindWindow(gameLog)->Rect(), 180.0f, 720.0f + tab, 1780.0f, 1040.0f);
}
