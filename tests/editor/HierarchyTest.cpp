/*
 * Drives the Hierarchy panel through EditorPanes, which builds a scene from root names and
 * simulates clicks, drags, keys and frames. Each test acts as a user would and then reads the
 * results from hierarchy.selection, the Details inspector, the edit view's target, the scene's
 * names and the text drawn. It covers selection and Ctrl toggling, rows for equal or empty names,
 * drag reordering within one list, the create, rename and delete popups, selection by UUID, and
 * entities removed from outside. It also covers handing an animation driver to the animation
 * editor and scrolling the tree while a drag is held near its edge.
 */
#include "editor/Hierarchy.h"

#include "app/Application.h"
#include "app/gui/GuiManager.h"
#include "editor/EditView.h"
#include "render/components/Light2D.h"
#include "scene/Entity.h"
#include "scene/Scene.h"
#include "simulation/components/AnimationPlayer.h"
#include "support/DrawnText.h"
#include "support/EditorPanes.h"
#include "support/GlContext.h"
#include "support/TempDir.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

using Corvantis::GUI::Details;
using Names = std::vector<std::string>;

namespace {

// Opens the right-click menu over a row and picks one of its items.
void contextMenu(EditorPanes& panes, const std::string& row, const std::string& item)
{
    // ASSERT inside a void helper returns only from the helper; the calling test goes on after the
    // recorded failure.
    ASSERT_TRUE(panes.RightClickRow(row)) << row;
    ASSERT_TRUE(panes.ClickMenuItem(item)) << item;
    // Two frames let the chosen item's popup or action appear before the caller looks.
    panes.Frames(2);
}

// The create popup's field is labelled "Name", and the rename popup's is "New Name".
const char* nameField(const char* popup) { return std::string(popup) == "Create Entity" ? "Name" : "New Name"; }

// Types a name over the text of the create or rename popup's field; Enter confirms it.
void typeName(EditorPanes& panes, const char* popup, const char* name)
{
    // Two frames give the popup time to open before its field is clicked.
    panes.Frames(2);
    ASSERT_TRUE(panes.Click(popup, nameField(popup)));
    panes.gui.ReplaceText(name, panes.frame);
}

// Empties the popup's field.
void clearName(EditorPanes& panes, const char* popup)
{
    panes.Frames(2);
    ASSERT_TRUE(panes.Click(popup, nameField(popup)));
    // Ctrl is held around the A press so that it selects the whole field, and Delete then removes
    // it.
    panes.gui.Key(GLFW_KEY_LEFT_CONTROL, true);
    panes.gui.PressKey(GLFW_KEY_A, panes.frame);
    panes.gui.Key(GLFW_KEY_LEFT_CONTROL, false);
    panes.gui.PressKey(GLFW_KEY_DELETE, panes.frame);
}

} // namespace

TEST(Hierarchy, PlainClickSelectsAndPointsTheInspectorAndTheGizmoAtTheEntity)
{
    // This test needs a working GL context, and it installs an EditView on the shared Application,
    // which it resets at the end.
    GlContext gl;
    ASSERT_TRUE(gl.Ok()) << gl.Error();
    Application& application = Application::Get();
    application.editView = std::make_unique<EditView>();
    DrawnText footer(Hierarchy::Title);
    EditorPanes panes({"Player", "Crate", "Lamp"});
    // The footer counts the three root entities.
    EXPECT_TRUE(footer.Contains("Entities: 3"));

    ASSERT_TRUE(panes.ClickRow("Crate"));
    const auto crate = panes.Find("Crate");
    ASSERT_EQ(panes.hierarchy.selection.size(), 1u);
    EXPECT_EQ(panes.hierarchy.selection[0].lock(), crate);
    EXPECT_TRUE(panes.details.open);
    EXPECT_EQ(panes.details.GetTarget(), crate);
    EXPECT_EQ(application.editView->target.lock(), crate);
    // The inspector shows the entity's components.
    EXPECT_TRUE(panes.gui.FindItem(Details::Title, "Transform"));
    EXPECT_TRUE(panes.gui.FindItem(Details::Title, "Material Renderer"));
    EXPECT_TRUE(footer.Contains("Selected Entities: 1 / 3"));

    // Ctrl toggles entries and leaves the targets with the last plain click.
    ASSERT_TRUE(panes.ClickRow("Lamp", true));
    ASSERT_TRUE(panes.ClickRow("Crate", true));
    ASSERT_EQ(panes.hierarchy.selection.size(), 1u);
    EXPECT_EQ(panes.hierarchy.selection[0].lock(), panes.Find("Lamp"));
    EXPECT_EQ(panes.details.GetTarget(), crate);
    EXPECT_EQ(application.editView->target.lock(), crate);

    // Escape clears all of it.
    panes.gui.PressKey(GLFW_KEY_ESCAPE, panes.frame);
    EXPECT_TRUE(panes.hierarchy.selection.empty());
    EXPECT_FALSE(panes.details.open);
    EXPECT_EQ(panes.details.GetTarget(), nullptr);
    EXPECT_TRUE(application.editView->target.expired());
    application.editView.reset();
}

TEST(Hierarchy, RowsOfEqualAndEmptyNamesStayApartAndNamesShowAsWritten)
{
    DrawnText text(Hierarchy::Title);
    EditorPanes panes({"Twin", "Twin", "", "100% ##odd"});
    // Row items are labelled with the name, "##" and the row index, so the twins get separate IDs.
    EXPECT_TRUE(panes.gui.FindItem(Hierarchy::Title, "Twin##0"));
    EXPECT_TRUE(panes.gui.FindItem(Hierarchy::Title, "Twin##1"));
    // An empty name is drawn as "New Entity", and the percent sign and "##" in the last name are
    // drawn as written.
    EXPECT_TRUE(panes.gui.FindItem(Hierarchy::Title, "New Entity##2"));
    EXPECT_TRUE(text.Contains("New Entity"));
    EXPECT_TRUE(text.Contains("100% ##odd"));

    // Clicking the second twin selects that one, not the first.
    const auto second = panes.scene->GetEntities()[1];
    const auto rect = panes.gui.FindItem(Hierarchy::Title, "Twin##1");
    ASSERT_TRUE(rect);
    // The click lands 40 pixels into the row at its vertical centre; the inspector must then show
    // the second entity, not the first.
    panes.gui.Click(rect->Min.x + 40.0f, rect->GetCenter().y, panes.frame);
    EXPECT_EQ(panes.details.GetTarget(), second);
}

TEST(Hierarchy, DraggingARowReordersItsSiblings)
{
    const struct {
        const char* from;
        const char* to;
        Names order;
    } cases[] = {
        {"A", "C", {"B", "C", "A", "D"}}, // down: after the target
        {"D", "B", {"A", "D", "B", "C"}}, // up: before it
        {"B", "C", {"A", "C", "B", "D"}},
        {"C", "A", {"C", "A", "B", "D"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " onto " + c.to);
        // Each case starts from fresh panes in the order A, B, C, D.
        EditorPanes panes({"A", "B", "C", "D"});
        ASSERT_TRUE(panes.DragRow(c.from, c.to));
        panes.Frames(1);
        EXPECT_EQ(panes.Names(), c.order);
        // Sibling indices follow the new order.
        for (std::size_t i = 0; i < c.order.size(); ++i)
            EXPECT_EQ(panes.Find(c.order[i])->siblingIndex, static_cast<int>(i));
    }
}

TEST(Hierarchy, ChildrenReorderAmongThemselvesAndDropsFromAnotherListMoveNothing)
{
    EditorPanes panes({"Root", "Other", "Third"});
    panes.AddChild("Root", "Kid A");
    panes.AddChild("Root", "Kid B");
    panes.Frames(2);
    // Children stay hidden until Root is expanded.
    EXPECT_FALSE(panes.gui.FindItem(Hierarchy::Title, "Kid A##0")) << "collapsed at first";
    ASSERT_TRUE(panes.Expand("Root"));
    ASSERT_TRUE(panes.gui.FindItem(Hierarchy::Title, "Kid A##0"));

    // "Other" is index 1 among the roots, which is "Kid B" among the children:
    // a drop carrying only the index would move Kid B.
    ASSERT_TRUE(panes.DragRow("Other", "Kid A"));
    ASSERT_TRUE(panes.DragRow("Kid B", "Third"));
    ASSERT_TRUE(panes.DragRow("Kid A", "Root"));
    panes.Frames(1);
    EXPECT_EQ(panes.Names(), (Names{"Root", "Other", "Third"}));
    EXPECT_EQ(panes.Names("Root"), (Names{"Kid A", "Kid B"}));

    // Within one list the drop works as it does among roots: Kid B moved up onto Kid A lands
    // before it.
    ASSERT_TRUE(panes.DragRow("Kid B", "Kid A"));
    panes.Frames(1);
    EXPECT_EQ(panes.Names("Root"), (Names{"Kid B", "Kid A"}));
    EXPECT_EQ(panes.Names(), (Names{"Root", "Other", "Third"}));
}

TEST(Hierarchy, CreateAddsAChildOfTheSelectionOrARootEntity)
{
    DrawnText popup("Create Entity");
    EditorPanes panes({"Player"});
    ASSERT_TRUE(panes.ClickRow("Player"));
    contextMenu(panes, "Player", "Create Entity");
    // With Player selected, the create popup offers to make a child of it.
    EXPECT_TRUE(popup.Contains("Creating child entity for Player"));
    typeName(panes, "Create Entity", "Sword");
    EXPECT_EQ(panes.Names("Player"), (Names{"Sword"}));
    const auto sword = panes.Find("Sword");
    // A new entity comes with a Transform and a MaterialRenderer.
    EXPECT_NE(sword->GetComponent<Corvantis::ECS::Transform>(), nullptr);
    EXPECT_NE(sword->GetComponent<Corvantis::ECS::MaterialRenderer>(), nullptr);
    EXPECT_NE(panes.details.GetTarget(), sword) << "a new entity is not selected";
    // The parent opened to show it.
    EXPECT_TRUE(panes.gui.FindItem(Hierarchy::Title, "Sword##0"));

    panes.gui.PressKey(GLFW_KEY_ESCAPE, panes.frame);
    // Setting createRequested opens the popup directly; with the selection cleared by Escape, it
    // creates a root.
    panes.hierarchy.createRequested = true;
    panes.Frames(2);
    EXPECT_FALSE(popup.Contains("Creating child entity"));
    // An empty name creates nothing and says why.
    clearName(panes, "Create Entity");
    ASSERT_TRUE(panes.Click("Create Entity", "Create"));
    EXPECT_TRUE(popup.Contains("Invalid name! Name cannot be empty."));
    // An empty name shows the error, and the popup stays requested.
    EXPECT_TRUE(panes.hierarchy.createRequested);
    ASSERT_TRUE(panes.Click("Create Entity", "Name"));
    // Typing into the field just emptied, then one frame, lets Create see the new text.
    panes.gui.TypeText("Enemy");
    panes.Frames(1);
    ASSERT_TRUE(panes.Click("Create Entity", "Create"));
    // With nothing selected, Enemy is added after Player as a root.
    EXPECT_EQ(panes.Names(), (Names{"Player", "Enemy"}));
    EXPECT_FALSE(panes.hierarchy.createRequested);
}

TEST(Hierarchy, RenameChangesOnlyTheFirstSelectedEntity)
{
    EditorPanes panes({"Alpha", "Beta"});
    ASSERT_TRUE(panes.ClickRow("Beta"));
    // Beta was selected first and Alpha was Ctrl-added after it, so renaming Beta to Gamma gives
    // Alpha, Gamma.
    ASSERT_TRUE(panes.ClickRow("Alpha", true));
    panes.hierarchy.renameRequested = true;
    typeName(panes, "Rename Entity", "Gamma");
    EXPECT_EQ(panes.Names(), (Names{"Alpha", "Gamma"}));
    EXPECT_FALSE(panes.hierarchy.renameRequested);
}

// A click on a row opens the inspector, or points it at another entity: the
// hierarchy keeps the keyboard, so F2 renames the clicked entity at once.
TEST(Hierarchy, F2RightAfterAClickRenamesWhileTheInspectorOpensOrChanges)
{
    EditorPanes panes({"Alpha", "Beta"});
    // The first click opens the inspector, and the second points it at another entity; F2 must
    // work in both cases.
    for (const char* row : {"Beta", "Alpha"}) {
        SCOPED_TRACE(row);
        ASSERT_TRUE(panes.ClickRow(row));
        ASSERT_TRUE(panes.details.open);
        panes.gui.PressKey(GLFW_KEY_F2, panes.frame);
        ASSERT_TRUE(panes.hierarchy.renameRequested) << "F2 did not reach the hierarchy";
        typeName(panes, "Rename Entity", (std::string(row) + " Renamed").c_str());
        EXPECT_FALSE(panes.hierarchy.renameRequested);
        EXPECT_TRUE(panes.Find(std::string(row) + " Renamed"));
    }
}

TEST(Hierarchy, DeleteRemovesTheSubtreeClearsTheSelectionAndTheLights)
{
    EditorPanes panes({"Keep", "Lamp", "Group"});
    panes.AddChild("Group", "Member");
    const auto lamp = panes.Find("Lamp");
    // The light is both a component of Lamp and registered with the scene; dropping the local
    // reference leaves the test holding nothing that would keep it alive.
    auto light = std::make_shared<Corvantis::ECS::Light2D>();
    lamp->AddComponent(light);
    panes.scene->AddLight(light);
    light.reset();
    // A weak pointer to the child shows whether deleting Group freed its subtree.
    std::weak_ptr<Entity> member = panes.Find("Member");
    panes.Frames(1);

    ASSERT_TRUE(panes.ClickRow("Lamp"));
    ASSERT_TRUE(panes.ClickRow("Group", true));
    DrawnText question("Delete Entity");
    contextMenu(panes, "Group", "Delete");
    // Two entities are selected, Lamp and Group, and the question counts them.
    EXPECT_TRUE(question.Contains("Are you sure you want to delete 2 entities?"));
    ASSERT_TRUE(panes.Click("Delete Entity", "Confirm"));
    panes.Frames(1);

    EXPECT_EQ(panes.Names(), (Names{"Keep"}));
    EXPECT_TRUE(member.expired());
    // Deleting Lamp also removed its light from the scene's list.
    EXPECT_TRUE(panes.scene->GetLights().empty());
    EXPECT_TRUE(panes.hierarchy.selection.empty());
    EXPECT_FALSE(panes.details.open);
    EXPECT_EQ(panes.details.GetTarget(), nullptr);
}

TEST(Hierarchy, DeleteKeyAsksBeforeDeletingAndCancelKeepsTheEntity)
{
    EditorPanes panes({"Only"});
    ASSERT_TRUE(panes.ClickRow("Only"));
    // The Delete key opens the same confirmation rather than deleting at once.
    panes.gui.PressKey(GLFW_KEY_DELETE, panes.frame);
    panes.Frames(1);
    ASSERT_TRUE(panes.Click("Delete Entity", "Cancel"));
    EXPECT_EQ(panes.Names(), (Names{"Only"}));
    // After Cancel, the inspector still shows the entity.
    EXPECT_EQ(panes.details.GetTarget(), panes.Find("Only"));
}

TEST(Hierarchy, SelectByUUIDFindsRootEntitiesOnly)
{
    EditorPanes panes({"Root"});
    const auto child = panes.AddChild("Root", "Child");
    // A child's uuid selects nothing and leaves the inspector closed.
    panes.hierarchy.SelectByUUID(child->uuid);
    EXPECT_TRUE(panes.hierarchy.selection.empty());
    EXPECT_FALSE(panes.details.open);

    const auto root = panes.Find("Root");
    panes.hierarchy.SelectByUUID(root->uuid);
    ASSERT_EQ(panes.hierarchy.selection.size(), 1u);
    EXPECT_EQ(panes.details.GetTarget(), root);
    EXPECT_TRUE(panes.details.open);
}

TEST(Hierarchy, InspectorNeverShowsAnEntityThatIsGone)
{
    EditorPanes panes({"Doomed", "Stays"});
    ASSERT_TRUE(panes.ClickRow("Doomed"));
    ASSERT_TRUE(panes.details.open);
    // Removed by something other than the hierarchy (a scene replaced at Stop).
    panes.scene->RemoveEntity(panes.Find("Doomed"));
    // Two frames are enough for the panel to notice the removed entity and drop it from the
    // selection and inspector.
    panes.Frames(2);
    EXPECT_FALSE(panes.details.open);
    EXPECT_EQ(panes.details.GetTarget(), nullptr);
    EXPECT_TRUE(panes.hierarchy.selection.empty());
}

TEST(Hierarchy, PlainClickHandsTheAnimationDriverToTheAnimationEditorOnce)
{
    TempDir folder;
    EditorPanes panes({"Walker", "Still"});
    auto player = std::make_shared<Corvantis::ECS::AnimationPlayer>();
    // The driver file is created in the temporary folder, and its address is kept to follow it
    // after the handover.
    ASSERT_TRUE(player->CreateDriver(folder / "walker.animdvr", "Walker"));
    const auto* driver = player->driver.get();
    panes.Find("Walker")->AddComponent(player);
    auto& animation = GuiManager::Get().animation;

    // Ctrl-clicking hands nothing over; a plain click does.
    ASSERT_TRUE(panes.ClickRow("Walker", true));
    EXPECT_EQ(animation.driver, nullptr);
    ASSERT_TRUE(panes.ClickRow("Walker"));
    EXPECT_EQ(animation.driver.get(), driver);
    // The handover moves the driver out of the player, leaving the player without one.
    EXPECT_EQ(player->driver, nullptr);
    ASSERT_TRUE(panes.ClickRow("Still"));
    ASSERT_TRUE(panes.ClickRow("Walker"));
    // Clicking Walker again after Still leaves the animation editor with the same driver, since
    // the player no longer holds one to hand over.
    EXPECT_EQ(animation.driver.get(), driver);
}

TEST(Hierarchy, DraggingNearTheBottomEdgeScrollsToRowsOffScreen)
{
    Names names;
    // 120 rows are more than the tree shows at once, so later rows are not drawn.
    for (int i = 0; i < 120; ++i)
        names.push_back("E" + std::to_string(i));
    EditorPanes panes(names);
    const ImGuiWindow* tree = nullptr;
    // The tree's child window is found by its name prefix so that its scroll position and edges
    // can be read.
    for (const ImGuiWindow* window : panes.gui.Context()->Windows) {
        if (std::string(window->Name).starts_with("Hierarchy/EntityTree"))
            tree = window;
    }
    ASSERT_NE(tree, nullptr);
    EXPECT_FALSE(panes.gui.FindItem(Hierarchy::Title, "E110##110")) << "off screen, not drawn";

    const auto first = panes.gui.FindItem(Hierarchy::Title, "E0##0");
    ASSERT_TRUE(first);
    const ImVec2 start(first->Min.x + 40.0f, first->GetCenter().y);
    panes.gui.MoveMouse(start.x, start.y);
    panes.Frames(1);
    panes.gui.MouseButton(0, true);
    panes.Frames(1);
    // Moving 30 pixels with the button down starts the row drag before the pointer is taken to the
    // edge.
    panes.gui.MoveMouse(start.x, start.y + 30.0f);
    panes.Frames(2);
    // Held near the bottom edge, the tree scrolls on to its end.
    panes.gui.MoveMouse(start.x, tree->Pos.y + tree->Size.y - 4.0f);
    // The pointer is held 4 pixels inside the bottom edge for 300 frames, which is enough to reach
    // the end of the scroll.
    panes.Frames(300);
    EXPECT_NEAR(tree->Scroll.y, tree->ScrollMax.y, 1.0f);
    panes.gui.MouseButton(0, false);
    panes.Frames(2);
    // Dropped on a row that was off screen when the drag began: the dragged row
    // goes after it, near the end of the list.
    const Names order = panes.Names();
    // E0 left the front, so E1 is now first, and E0 was placed after a row beyond index 100.
    EXPECT_EQ(order.front(), "E1");
    const auto placed = std::find(order.begin(), order.end(), "E0") - order.begin();
    EXPECT_GT(placed, 100);
}
