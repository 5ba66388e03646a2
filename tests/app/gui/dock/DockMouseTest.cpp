/*
 * Drives the dock host with simulated mouse input in a headless ImGui context: splitter drags,
 * tabs pulled out and dropped on drop-target buttons, floating windows and nodes dragged by their
 * title or tab strip, tab close buttons, and tab reordering. The fixture builds three panes around
 * an empty central node plus a floating node holding the two logs, and gives Palette and Swatches
 * first rectangles so they float. DragTab and DropButtonOf turn a drop button, which
 * DockDropTarget computes from a leaf's current rectangle, into the pointer path a user would
 * follow. Each test then reads node, tab and window rectangles back from DockHost and ImGui.
 */
#include "DockScene.h"
#include "app/gui/dock/DockBuilder.h"
#include "app/gui/dock/DockDropTarget.h"
#include "app/gui/dock/DockHost.h"
#include "support/ImGuiHeadless.h"

#include <gtest/gtest.h>

using namespace Corvantis::GUI;

// Hierarchy and Assets as tabs on the left, Inspector on the right, the empty
// central node between them; Palette and Swatches float, and so does a node with
// the two logs.
class DockMouseTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A short save delay makes a layout change raise WantSaveIniSettings within the few frames
        // the tests run.
        ImGui::GetIO().IniSavingRate = 0.05f;
        // Palette and Swatches are docked nowhere in the build and start at these rectangles; the
        // grab point (650, 158) used below lies just inside Palette's top edge.
        scene.firstPlacement["Palette"] = ImRect(600.0f, 150.0f, 900.0f, 350.0f);
        scene.firstPlacement["Swatches"] = ImRect(350.0f, 420.0f, 650.0f, 620.0f);
        scene.build = [this] {
            const ThreePanes panes = BuildThreePanes(scene.mainId);
            left = panes.left;
            right = panes.right;
            centre = panes.centre;
            // AddNode(0) lets the builder choose the id, which is kept in logs so tests can find
            // and move this node.
            logs = DockBuilder::AddNode(0);
            DockBuilder::SetNodePos(logs, ImVec2(700.0f, 450.0f));
            DockBuilder::SetNodeSize(logs, ImVec2(400.0f, 200.0f));
            DockBuilder::DockWindow("Engine Log", logs);
            DockBuilder::DockWindow("Game Log", logs);
            DockBuilder::Finish(logs);
        };
        // Three frames run so that the build and the first layout are done before each test body
        // starts.
        Frames(3);
    }

    void Frames(int count) { gui.Frames(count, scene.Body()); }
    DockHost& Host() { return DockHost::Get(); }
    ImRect WindowRect(const char* title) { return gui.FindWindow(title)->Rect(); }
    ImRect LeafOf(const char* title) { return *Host().NodeRect(Host().WindowNode(title)); }
    // The central node's id changes when its sibling goes; the dock space finds it.
    ImRect CentralRect() { return DockBuilder::GetNode(scene.mainId)->CentralLeaf()->rect; }

    // Presses on the tab, pulls it out of its strip, then moves to where target
    // says (asked once the tab is out) and lets go.
    void DragTab(const char* title, const std::function<ImVec2()>& target)
    {
        // The pointer starts at the tab's centre, and each step is one tab strip height, so three
        // steps carry it clearly below the strip.
        const ImVec2 grab = Host().TabRect(title)->GetCenter();
        const float step = Host().Metrics().tabStripHeight;
        gui.MoveMouse(grab.x, grab.y);
        Frames(1);
        // The press and each move happen on separate frames, so ImGui sees the press before the
        // drag begins.
        gui.MouseButton(0, true);
        Frames(1);
        for (int i = 1; i <= 3; ++i) {
            gui.MoveMouse(grab.x, grab.y + step * static_cast<float>(i));
            Frames(1);
        }
        // The target is asked for only now, because pulling the tab out can change the leaf
        // rectangles the drop button is computed from.
        const ImVec2 from = ImGui::GetIO().MousePos;
        const ImVec2 to = target();
        // Four evenly spaced moves at t = 0.25, 0.5, 0.75 and 1 let the drop target see the
        // pointer hover over it before the release.
        for (int i = 1; i <= 4; ++i) {
            const float t = static_cast<float>(i) / 4.0f;
            gui.MoveMouse(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
            Frames(1);
        }
        gui.MouseButton(0, false);
        // Two frames after the release let the dropped window be drawn in its new place before the
        // checks.
        Frames(2);
    }
    std::function<ImVec2()> DropButtonOf(const char* title, ImGuiDir dir)
    {
        // The button is computed from the leaf's rectangle when the lambda is called, not when it
        // is made; title is captured as a pointer and must outlive the lambda.
        return [this, title, dir] { return DockDropTarget::ButtonRect(LeafOf(title), dir).GetCenter(); };
    }

    ImGuiHeadless gui{1280.0f, 800.0f};
    DockScene scene{{"Hierarchy", "Assets", "Inspector", "Palette", "Swatches", "Engine Log", "Game Log"}};
    ImGuiID left = 0, right = 0, centre = 0, logs = 0;
};

TEST_F(DockMouseTest, SplitterDragMovesTheSplitMarksUnsavedAndStopsAtTheMinimumPane)
{
    // Building the layout marked it unsaved; once that is saved, frames alone change nothing.
    ImGuiIO& io = ImGui::GetIO();
    // Ten frames let the save due from the build happen; clearing the flag and running ten more
    // shows that frames alone ask for no save.
    Frames(10);
    io.WantSaveIniSettings = false;
    Frames(10);
    ASSERT_FALSE(io.WantSaveIniSettings);

    const float width = Host().NodeRect(left)->GetWidth();
    const float bar = Host().Metrics().splitterSize;
    // The grip is the middle of the bar just right of the left leaf, which starts at x = 0.
    const ImVec2 grip(width + bar * 0.5f, 400.0f);
    gui.Drag(grip, ImVec2(grip.x + 100.0f, grip.y), scene.Body());
    // A 100-pixel drag widens the left leaf and its window by exactly 100 and moves the central
    // node along with it.
    EXPECT_FLOAT_EQ(Host().NodeRect(left)->GetWidth(), width + 100.0f);
    EXPECT_FLOAT_EQ(WindowRect("Hierarchy").GetWidth(), width + 100.0f);
    EXPECT_FLOAT_EQ(CentralRect().Min.x, width + 100.0f + bar);
    Frames(10);
    EXPECT_TRUE(io.WantSaveIniSettings);

    const ImVec2 moved(width + 100.0f + bar * 0.5f, 400.0f);
    // Dragging far past the left edge, to x = -500, stops the leaf at the host's minimum pane
    // size.
    gui.Drag(moved, ImVec2(-500.0f, 400.0f), scene.Body());
    EXPECT_FLOAT_EQ(Host().NodeRect(left)->GetWidth(), Host().Metrics().minPaneSize);
}

TEST_F(DockMouseTest, TabDroppedOnAnEdgeButtonSplitsTheLeafAndOnTheCentreButtonJoinsItsTabs)
{
    const ImRect inspector = WindowRect("Inspector");
    // Dropping on the right button of Inspector's leaf splits that leaf, so Assets gets a leaf of
    // its own.
    DragTab("Assets", DropButtonOf("Inspector", ImGuiDir_Right));
    const ImGuiID assetsLeaf = Host().WindowNode("Assets");
    EXPECT_NE(assetsLeaf, 0u);
    EXPECT_NE(assetsLeaf, Host().WindowNode("Inspector"));
    EXPECT_NE(assetsLeaf, Host().WindowNode("Hierarchy"));
    EXPECT_TRUE(scene.drawn["Assets"]);
    EXPECT_TRUE(scene.drawn["Inspector"]);
    // The right leaf was halved: Inspector keeps its left part, Assets the right.
    EXPECT_FLOAT_EQ(WindowRect("Inspector").Min.x, inspector.Min.x);
    EXPECT_FLOAT_EQ(WindowRect("Assets").Max.x, inspector.Max.x);
    EXPECT_GT(WindowRect("Assets").Min.x, WindowRect("Inspector").Max.x);
    // Equal tops show that the two leaves sit side by side, not stacked.
    EXPECT_FLOAT_EQ(WindowRect("Assets").Min.y, inspector.Min.y);

    // ImGuiDir_None picks the centre button, which joins Hierarchy to Inspector's leaf as a tab;
    // the dropped tab becomes the active one, so Inspector is no longer drawn.
    DragTab("Hierarchy", DropButtonOf("Inspector", ImGuiDir_None));
    EXPECT_EQ(Host().WindowNode("Hierarchy"), Host().WindowNode("Inspector"));
    EXPECT_TRUE(scene.drawn["Hierarchy"]);
    EXPECT_FALSE(scene.drawn["Inspector"]);
    // The left leaf went with its last window; the central node now starts at the edge.
    EXPECT_FLOAT_EQ(CentralRect().Min.x, 0.0f);
}

TEST_F(DockMouseTest, TabPulledOutOfItsLeafFloatsUnderThePointer)
{
    // The grab offset inside the tab is recorded, because the floating window is placed so the
    // pointer keeps that same offset from its top-left corner.
    const ImRect tab = *Host().TabRect("Inspector");
    const ImVec2 grab = tab.GetCenter();
    DragTab("Inspector", [] { return ImVec2(300.0f, 600.0f); });
    // A WindowNode of 0 means the window belongs to no dock node.
    EXPECT_EQ(Host().WindowNode("Inspector"), 0u);
    ImGuiWindow* window = gui.FindWindow("Inspector");
    EXPECT_TRUE(scene.drawn["Inspector"]);
    // Once floating, the window gets its title bar back.
    EXPECT_EQ(window->Flags & ImGuiWindowFlags_NoTitleBar, 0);
    // The GUI library keeps window positions on whole pixels.
    EXPECT_NEAR(window->Pos.x, 300.0f - (grab.x - tab.Min.x), 1.0f);
    EXPECT_NEAR(window->Pos.y, 600.0f - (grab.y - tab.Min.y), 1.0f);
    // Its leaf is gone, so the central node reaches the right edge.
    EXPECT_FLOAT_EQ(CentralRect().Max.x, 1280.0f);
}

TEST_F(DockMouseTest, FloatingWindowDraggedByItsTitleBarShowsTargetsAndDocksAsTab)
{
    const ImRect inspector = WindowRect("Inspector");
    // The point (650, 158) lies on Palette's title bar, just inside its first rectangle.
    const ImVec2 title(650.0f, 158.0f);
    const ImVec2 target = DockDropTarget::ButtonRect(LeafOf("Inspector"), ImGuiDir_None).GetCenter();
    gui.MoveMouse(title.x, title.y);
    Frames(1);
    gui.MouseButton(0, true);
    Frames(1);
    // Pressing alone draws no drop targets; the foreground draw list gets vertices only once the
    // drag moves.
    EXPECT_EQ(ImGui::GetForegroundDrawList()->VtxBuffer.Size, 0);
    for (int i = 1; i <= 5; ++i) {
        const float t = static_cast<float>(i) / 5.0f;
        gui.MoveMouse(title.x + (target.x - title.x) * t, title.y + (target.y - title.y) * t);
        Frames(1);
    }
    EXPECT_GT(ImGui::GetForegroundDrawList()->VtxBuffer.Size, 0);
    gui.MouseButton(0, false);
    Frames(2);

    EXPECT_EQ(Host().WindowNode("Palette"), Host().WindowNode("Inspector"));
    EXPECT_TRUE(scene.drawn["Palette"]);
    EXPECT_FALSE(scene.drawn["Inspector"]);
    // Joined as a tab, Palette fills the rectangle that Inspector's window had.
    ExpectSameRect(WindowRect("Palette"), inspector);
}

// Two floating windows dropped together become a floating node where the target was.
TEST_F(DockMouseTest, FloatingWindowDroppedOnAnotherFloatingWindowMakesAFloatingNode)
{
    const ImRect swatches = WindowRect("Swatches");
    // The drag uses 8 steps from Palette's title bar to the right button computed from Swatches'
    // window rectangle, since Swatches is not in a leaf.
    gui.Drag(ImVec2(650.0f, 158.0f), DockDropTarget::ButtonRect(swatches, ImGuiDir_Right).GetCenter(), scene.Body(), 8);
    gui.Frames(2, scene.Body());

    const ImGuiID paletteLeaf = Host().WindowNode("Palette");
    const ImGuiID swatchesLeaf = Host().WindowNode("Swatches");
    ASSERT_NE(paletteLeaf, 0u);
    ASSERT_NE(swatchesLeaf, 0u);
    DockNode* root = DockBuilder::GetNode(paletteLeaf)->Root();
    EXPECT_TRUE(root->IsFloating());
    EXPECT_EQ(DockBuilder::GetNode(swatchesLeaf)->Root(), root);
    // The new floating node takes Swatches' old rectangle, and Palette lies to its right because
    // the right button was used.
    ExpectSameRect(*Host().NodeRect(root->id), swatches);
    EXPECT_GT(WindowRect("Palette").Min.x, WindowRect("Swatches").Max.x);
    EXPECT_TRUE(scene.drawn["Palette"] && scene.drawn["Swatches"]);
}

TEST_F(DockMouseTest, ClosingATabClosesTheWindowAndItsNeighbourTakesTheSpaceUntilItReopens)
{
    const ImRect inspector = WindowRect("Inspector");
    const ImRect tab = *Host().TabRect("Inspector");
    const ImGuiStyle& style = ImGui::GetStyle();
    // The close button is taken to be at the tab's right end, FramePadding.x * 2 + font size wide,
    // and the click goes to its middle at the tab's vertical centre.
    const float buttonX = tab.Max.x - style.FramePadding.x * 2.0f - ImGui::GetFontSize();
    const ImVec2 closeButton(buttonX + style.FramePadding.x + ImGui::GetFontSize() * 0.5f, tab.GetCenter().y);
    gui.MoveMouse(closeButton.x, closeButton.y);
    // Hovering for two frames before clicking lets the button register the hover before it is
    // pressed.
    Frames(2);
    gui.Click(closeButton.x, closeButton.y, scene.Body());
    Frames(2);
    EXPECT_FALSE(scene.open["Inspector"]);
    // With Inspector's leaf gone, the central node reaches the display's right edge.
    EXPECT_FLOAT_EQ(CentralRect().Max.x, 1280.0f);

    scene.open["Inspector"] = true;
    // When reopened, Inspector returns to the rectangle it had before it was closed.
    Frames(3);
    EXPECT_TRUE(scene.drawn["Inspector"]);
    ExpectSameRect(WindowRect("Inspector"), inspector);
}

TEST_F(DockMouseTest, TabDraggedAlongItsStripChangesTheTabOrder)
{
    const ImRect engine = *Host().TabRect("Engine Log");
    const ImRect game = *Host().TabRect("Game Log");
    // Dropping Game Log just past Engine Log's left edge moves it into the first slot.
    gui.Drag(game.GetCenter(), ImVec2(engine.Min.x + 2.0f, game.GetCenter().y), scene.Body());
    gui.Frame(scene.Body());
    EXPECT_LT(Host().TabRect("Game Log")->Min.x, Host().TabRect("Engine Log")->Min.x);
    // Game Log's tab takes exactly the position Engine Log's tab had.
    EXPECT_FLOAT_EQ(Host().TabRect("Game Log")->Min.x, engine.Min.x);
    EXPECT_TRUE(scene.drawn["Game Log"]);
}

// A floating node moved by the empty part of its tab strip docks as a whole.
TEST_F(DockMouseTest, FloatingNodeDraggedOntoAnEdgeButtonJoinsTheDockSpace)
{
    const ImRect strip = DockBuilder::GetNode(logs)->TabStripRect(Host().Metrics());
    // The grab is 10 pixels from the strip's right end, past the tabs, so the whole node moves
    // rather than a single tab.
    const ImVec2 grab(strip.Max.x - 10.0f, strip.GetCenter().y);
    const ImVec2 target = DockDropTarget::ButtonRect(CentralRect(), ImGuiDir_Left).GetCenter();
    gui.Drag(grab, target, scene.Body(), 8);
    gui.Frame(scene.Body());

    // The floating node no longer exists, and both logs now share one leaf inside the main dock
    // space.
    EXPECT_EQ(DockBuilder::GetNode(logs), nullptr);
    const ImGuiID leaf = Host().WindowNode("Engine Log");
    EXPECT_EQ(Host().WindowNode("Game Log"), leaf);
    EXPECT_EQ(DockBuilder::GetNode(leaf)->Root()->id, scene.mainId);
    // Between the left leaf and the (narrower) central node.
    const ImRect logsRect = *Host().NodeRect(leaf);
    // The left button of the central node puts the logs' leaf between Hierarchy's leaf and the
    // central node, with a splitter bar on each side.
    EXPECT_FLOAT_EQ(logsRect.Min.x, LeafOf("Hierarchy").Max.x + Host().Metrics().splitterSize);
    EXPECT_FLOAT_EQ(CentralRect().Min.x, logsRect.Max.x + Host().Metrics().splitterSize);
    EXPECT_TRUE(scene.drawn["Engine Log"]);
}
