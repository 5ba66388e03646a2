/*
 * Drives the editor's main menu bar in a headless GUI: it clicks menus by label, checks which
 * items exist and are enabled, and checks which application or window flags those items set. Every
 * frame calls TopBar::Show. ImGuiHeadless clicks an item and draws the frames the click needs, so
 * a menu must first be opened on "##MainMenuBar" before its items can be found in its popup
 * window. That popup is "##Menu_00", with "##Menu_01" and "##Menu_02" for sub-menus opened from
 * it. The fixture closes every managed window before each test and turns the debug option off
 * after it. Tests that change play state, the demo window or a dialog flag put it back themselves,
 * because those live on shared singletons.
 */
#include "editor/TopBar.h"
#include "app/Application.h"
#include "app/Utils.h"
#include "app/gui/GuiManager.h"
#include "app/gui/Icons.h"
#include "editor/EditorUI.h"
#include "editor/PlayControls.h"
#include "editor/SceneDialogs.h"
#include "scene/Entity.h"
#include "scene/SceneManager.h"
#include "scene/ecs/ComponentRegistry.h"
#include "scene/project/Project.h"
#include "simulation/components/Rigidbody2D.h"
#include "support/ImGuiHeadless.h"
#include "support/LogCapture.h"
#include "support/SampleProject.h"
#include "support/SettingsFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <spdlog/spdlog.h>

using Corvantis::GUI::PlayControls;
using Corvantis::GUI::SceneDialogs;
using Corvantis::GUI::TopBar;

// The bar as the editor draws it: the scene dialogs and the workspace commands
// are reached from its menus, and the scene dialogs are drawn after it.
TEST(TopBar, MenusReachTheSceneDialogsAndTheWorkspaceCommands)
{
    // The sample project gives the scene dialogs a project to work in. The Open Scene check below
    // expects its scene "Main" to be listed.
    const SampleProject sample;
    ASSERT_TRUE(sample.Ok());
    // The welcome screen is closed so it cannot take the clicks meant for the bar.
    GuiManager::Get().welcomeScreen.open = false;
    ImGuiHeadless gui;
    const auto draw = [] { TopBar::Show(); };
    // Two frames let the bar be laid out, so its items have rectangles before the first click
    // looks them up.
    gui.Frames(2, draw);
    const std::string bar = "##MainMenuBar";
    // MenuWindowName() names the popup of the first open menu. MenuWindowName(1) further down
    // names the sub-menu opened from it.
    const std::string menu = ImGuiHeadless::MenuWindowName();

    ASSERT_TRUE(gui.ClickItem(bar, "File", draw));
    ASSERT_TRUE(gui.ClickItem(menu, ICON_CI_SCREEN_FULL " New Scene", draw));
    // The dialog is drawn by TopBar::Show after the bar. It needs frames after the click before
    // its window and its Cancel button exist.
    gui.Frames(2, draw);
    EXPECT_TRUE(Corvantis::GUI::SceneDialogs::NewScene().open);
    EXPECT_TRUE(gui.ClickItem(Corvantis::GUI::NewSceneDialog::Title, "Cancel", draw));
    gui.Frames(2, draw);
    EXPECT_FALSE(Corvantis::GUI::SceneDialogs::NewScene().open);

    ASSERT_TRUE(gui.ClickItem(bar, "File", draw));
    ASSERT_TRUE(gui.ClickItem(menu, ICON_CI_OPEN_PREVIEW " Open Scene", draw));
    gui.Frames(2, draw);
    // Finding "Main" shows the dialog lists the open project's scenes, not just that it opened.
    EXPECT_TRUE(gui.FindItem(Corvantis::GUI::OpenSceneDialog::Title, "Main"));
    EXPECT_TRUE(gui.ClickItem(Corvantis::GUI::OpenSceneDialog::Title, "Cancel", draw));
    gui.Frames(2, draw);

    ASSERT_TRUE(gui.ClickItem(bar, "Window", draw));
    // Clicking Workspaces opens its sub-menu as a second menu popup, which is why the items are
    // looked up in MenuWindowName(1).
    ASSERT_TRUE(gui.ClickItem(menu, ICON_CI_BLANK " Workspaces", draw));
    for (const char* item :
         {"Save Current Workspace", "Duplicate Workspace...", "Save Workspace As...", "Save for this Topology",
          "Revert this Topology", "Import Workspace...", "Export Workspace...", "Delete Current Workspace..."})
        EXPECT_TRUE(gui.FindItem(ImGuiHeadless::MenuWindowName(1), item)) << item;
}

namespace {

// Builds a label the way the bar writes it: the icon glyph, one space, then the text. For example,
// item(ICON_CI_ADD, "New Project") gives the icon followed by " New Project".
std::string item(const char* icon, const char* text) { return std::string(icon) + " " + text; }

// A named function so the fixture and the tests can pass the same frame callback by name.
void bar() { TopBar::Show(); }

// The main menu bar alone, with no window of the window manager in the way.
class TopBarMenus : public testing::Test {
protected:
    // Closing every window of the manager keeps them from overlapping the bar or its popups. The
    // two frames then lay out the bar.
    void SetUp() override
    {
        GuiManager& manager = GuiManager::Get();
        for (Corvantis::GUI::Window* window : manager.windows)
            window->open = false;
        gui.Frames(2, bar);
    }
    // The debug option lives on the Application singleton. Left on, it would add the Internal
    // Debug menu to every later test.
    void TearDown() override { Application::Get().showDebugMenu = false; }

    // Opens a menu of the bar; its items are then in "##Menu_00".
    bool open(const char* menu)
    {
        // One frame first, so the bar picks up state a test changed just before, such as the play
        // state or the debug option.
        gui.Frames(1, bar);
        return gui.ClickItem("##MainMenuBar", menu, bar);
    }
    // A click where no window is closes every open menu.
    void close() { gui.Click(640.0f, 700.0f, bar); }

    SettingsFolder settings;
    // A fixed 1280 by 720 viewport keeps close()'s click at (640, 700) inside the window, below
    // the bar and its menus.
    ImGuiHeadless gui{1280.0f, 720.0f};
};

} // namespace

TEST_F(TopBarMenus, EveryMenuHoldsItsItemsAllEnabled)
{
    // Expected labels per menu. Building them with item() means a changed icon also fails the
    // test.
    const struct {
        const char* menu;
        std::vector<std::string> items;
    } menus[] = {
        {"File",
         {item(ICON_CI_ADD, "New Project"), item(ICON_CI_FOLDER_OPENED, "Open Project"),
          item(ICON_CI_SCREEN_FULL, "New Scene"), item(ICON_CI_OPEN_PREVIEW, "Open Scene"),
          item(ICON_CI_STAR_EMPTY, "Welcome Screen"), item(ICON_CI_CLOSE_ALL, "Quit")}},
        {"Settings",
         {item(ICON_CI_SETTINGS, "Project Settings"), item(ICON_CI_EDIT, "Style Editor"),
          item(ICON_CI_SETTINGS_GEAR, "Preferences")}},
        {"Window",
         {item(ICON_CI_DEVICE_CAMERA_VIDEO, "Animation"), item(ICON_CI_PACKAGE, "Package Manager"),
          item(ICON_CI_FILE_TEXT, "Log"), item(ICON_CI_GIT_COMMIT, "Version Control"),
          item(ICON_CI_SAVE, "Save Layout"), item(ICON_CI_BLANK, "Workspaces")}},
        {"Help", {item(ICON_CI_INFO, "About")}},
    };
    // An empty result from ItemEnabled means the label is missing, and the test stops with
    // "lacks". Otherwise the item must be enabled. Each menu is closed before the next one is
    // opened.
    for (const auto& menu : menus) {
        ASSERT_TRUE(open(menu.menu)) << menu.menu;
        for (const std::string& label : menu.items) {
            const auto enabled = gui.ItemEnabled("##Menu_00", label);
            ASSERT_TRUE(enabled) << menu.menu << " lacks " << label;
            EXPECT_TRUE(*enabled) << label;
        }
        close();
    }
    // The menus follow each other on the bar in this order.
    const std::vector<std::string> titles = {"File", "Entity", "Settings", "Window", "Help"};
    // LeftToRight returns the titles in the order they stand on the bar. It equals the input list
    // only if the bar keeps exactly this order.
    EXPECT_EQ(gui.LeftToRight("##MainMenuBar", titles), titles);
}

// From Play until Stop the played scene belongs to the open project: neither
// another project nor another scene is offered, quitting is.
TEST_F(TopBarMenus, ProjectsAndScenesAreNotOfferedWhileAScenePlays)
{
    // Each File item paired with whether it must be enabled during play. Only Quit stays enabled.
    const struct {
        std::string item;
        bool enabled;
    } items[] = {
        {item(ICON_CI_ADD, "New Project"), false},           {item(ICON_CI_FOLDER_OPENED, "Open Project"), false},
        {item(ICON_CI_SCREEN_FULL, "New Scene"), false},     {item(ICON_CI_OPEN_PREVIEW, "Open Scene"), false},
        {item(ICON_CI_STAR_EMPTY, "Welcome Screen"), false}, {item(ICON_CI_CLOSE_ALL, "Quit"), true},
    };
    Application& application = Application::Get();
    // Paused is treated like Playing. Each pass sets the state before open(), whose first frame
    // lets the bar read it.
    for (const PlayState state : {Playing, Paused}) {
        application.playState = state;
        application.editorMode = 1;
        ASSERT_TRUE(open("File"));
        for (const auto& entry : items)
            EXPECT_EQ(gui.ItemEnabled("##Menu_00", entry.item), entry.enabled) << entry.item << " in state " << state;
        close();
    }
    // Restored because Application is shared. Left in a playing state, the File items would stay
    // disabled for later tests.
    application.playState = Stopped;
    application.editorMode = 0;
}

TEST_F(TopBarMenus, CheckItemsToggleTheirWindowsAndPlainItemsActOnce)
{
    GuiManager& manager = GuiManager::Get();
    // Each item paired with the flag it must set. The fixture closed every window, so each flag
    // starts out false.
    const struct {
        const char* menu;
        std::string label;
        bool* flag;
    } cases[] = {
        {"File", item(ICON_CI_ADD, "New Project"), &manager.projectWizard.open},
        {"File", item(ICON_CI_SCREEN_FULL, "New Scene"), &SceneDialogs::NewScene().open},
        {"Settings", item(ICON_CI_SETTINGS, "Project Settings"), &manager.projectSettings.open},
        {"Settings", item(ICON_CI_EDIT, "Style Editor"), &manager.showStyleEditor},
        {"Settings", item(ICON_CI_SETTINGS_GEAR, "Preferences"), &manager.preferences.open},
        {"Window", item(ICON_CI_DEVICE_CAMERA_VIDEO, "Animation"), &manager.animation.open},
        {"Window", item(ICON_CI_PACKAGE, "Package Manager"), &manager.packageManager.open},
        {"Window", item(ICON_CI_FILE_TEXT, "Log"), &manager.log.open},
        {"Window", item(ICON_CI_GIT_COMMIT, "Version Control"), &manager.versionControl.open},
        {"Help", item(ICON_CI_INFO, "About"), &manager.about.open},
    };
    // The flag must be false before the click and true after it. It is then cleared by hand, and
    // two frames let the opened window close again, so it cannot cover the bar in the next case.
    for (const auto& c : cases) {
        ASSERT_FALSE(*c.flag) << c.label;
        ASSERT_TRUE(open(c.menu));
        ASSERT_TRUE(gui.ClickItem("##Menu_00", c.label, bar)) << c.label;
        EXPECT_TRUE(*c.flag) << c.label;
        *c.flag = false;
        gui.Frames(2, bar);
    }
    // Choosing a check item of an open window closes it.
    manager.log.open = true;
    ASSERT_TRUE(open("Window"));
    ASSERT_TRUE(gui.ClickItem("##Menu_00", item(ICON_CI_FILE_TEXT, "Log"), bar));
    EXPECT_FALSE(manager.log.open);
}

TEST_F(TopBarMenus, NewSceneAndOpenSceneShowTheirDialogsUntilClosed)
{
    for (const char* title : {"New Scene", "Open Scene"}) {
        // A reference to the open flag of the dialog named by title, so the same loop checks both
        // dialogs.
        bool& flag = std::string(title) == "New Scene" ? SceneDialogs::NewScene().open : SceneDialogs::OpenScene().open;
        ASSERT_TRUE(open("File"));
        ASSERT_TRUE(gui.ClickItem(
            "##Menu_00", item(std::string(title) == "New Scene" ? ICON_CI_SCREEN_FULL : ICON_CI_OPEN_PREVIEW, title),
            bar));
        gui.Frames(2, bar);
        EXPECT_TRUE(flag);
        // The flag alone does not prove the popup was drawn. This also requires a window named
        // after the title that was active in the last frame.
        const auto shown = [&] {
            const ImGuiWindow* popup = gui.FindWindow(title);
            return popup != nullptr && popup->Active;
        };
        EXPECT_TRUE(shown()) << title;
        ASSERT_TRUE(gui.ClickItem(title, "Cancel", bar)) << title;
        // One frame after Cancel is enough for the popup to stop being active.
        gui.Frames(1, bar);
        EXPECT_FALSE(flag);
        EXPECT_FALSE(shown()) << title;
    }
}

TEST_F(TopBarMenus, InternalDebugMenuOnlyWithTheDebugOption)
{
    // With the option off, the menu must be absent from the bar, not merely disabled.
    gui.Frames(1, bar);
    EXPECT_FALSE(gui.FindItem("##MainMenuBar", "Internal Debug"));
    Application::Get().showDebugMenu = true;
    ASSERT_TRUE(open("Internal Debug"));
    // value_or(false) makes a missing item fail the same way a disabled one does.
    EXPECT_TRUE(gui.ItemEnabled("##Menu_00", item(ICON_CI_DEBUG, "ImGui Demo")).value_or(false));
    EXPECT_TRUE(gui.ItemEnabled("##Menu_00", item(ICON_CI_ERROR, "Simulate Crash")).value_or(false));
    ASSERT_TRUE(gui.ClickItem("##Menu_00", item(ICON_CI_DEBUG, "ImGui Demo"), bar));
    EXPECT_TRUE(GuiManager::Get().showDemoWindow);
    // Reset so the demo window is not drawn in later tests.
    GuiManager::Get().showDemoWindow = false;
}

TEST_F(TopBarMenus, SimulateCrashEndsTheEditorAbnormallyAfterLoggingIt)
{
    Application::Get().showDebugMenu = true;
    ASSERT_TRUE(open("Internal Debug"));
    // EXPECT_DEATH runs the click in a child process. The empty pattern accepts any output, so
    // only the abnormal end is checked.
    EXPECT_DEATH(gui.ClickItem("##Menu_00", item(ICON_CI_ERROR, "Simulate Crash"), bar), "");
}

TEST_F(TopBarMenus, EntityMenuWithoutASelectionHoldsOnlyTheDisabledNotice)
{
    // Nothing is inspected in this fixture, so the Entity menu holds only the disabled notice and
    // no Add Component.
    ASSERT_TRUE(open("Entity"));
    const auto notice = gui.ItemEnabled("##Menu_00", "No entity selected");
    ASSERT_TRUE(notice);
    EXPECT_FALSE(*notice);
    EXPECT_FALSE(gui.FindItem("##Menu_00", "Add Component"));
}

TEST_F(TopBarMenus, EntityMenuAddsComponentsToTheInspectedEntity)
{
    auto& registry = Corvantis::ECS::ComponentRegistry::Get();
    // The index is built first because the Add Component sub-menu lists components by category.
    registry.BuildCategoryIndex();
    const auto entity = std::make_shared<Entity>("Crate", true);
    // Setting the details panel's target is what gives the Entity menu an entity to act on.
    Application::Get().editorUI->details.SetTarget(entity);
    // The test counts the increase, not a total. For example, one add must give before + 1.
    const std::size_t before = entity->components.size();

    ASSERT_TRUE(open("Entity"));
    EXPECT_FALSE(gui.FindItem("##Menu_00", "No entity selected"));
    ASSERT_TRUE(gui.ClickItem("##Menu_00", "Add Component", bar));
    for (const char* entry : {"Favourites", "All", "Physics", "General", "Add Component..."})
        EXPECT_TRUE(gui.ItemEnabled("##Menu_01", entry).value_or(false)) << entry;
    ASSERT_TRUE(gui.ClickItem("##Menu_01", "All", bar));
    ASSERT_TRUE(gui.ClickItem("##Menu_02", "Rigidbody 2D", bar));
    ASSERT_EQ(entity->components.size(), before + 1);
    EXPECT_NE(entity->GetComponent<Corvantis::ECS::Rigidbody2D>(), nullptr);
    // The added component is the last in the list, and its id must pass Utils::IsUUID.
    EXPECT_TRUE(Utils::IsUUID(entity->components.back()->id));

    // A second one of a single-instance type is refused by the entity, with its reason.
    LogCapture log;
    ASSERT_TRUE(open("Entity"));
    ASSERT_TRUE(gui.ClickItem("##Menu_00", "Add Component", bar));
    ASSERT_TRUE(gui.ClickItem("##Menu_01", "Physics", bar));
    ASSERT_TRUE(gui.ClickItem("##Menu_02", "Rigidbody 2D", bar));
    // Still before + 1: the second Rigidbody 2D was not added.
    EXPECT_EQ(entity->components.size(), before + 1);
    EXPECT_TRUE(log.Contains("Can not add Rigidbody 2D, component already exists", spdlog::level::err));

    // No favourites yet: an empty sub-menu. The last entry opens the dialog.
    ASSERT_TRUE(open("Entity"));
    ASSERT_TRUE(gui.ClickItem("##Menu_00", "Add Component", bar));
    ASSERT_TRUE(gui.ClickItem("##Menu_01", "Favourites", bar));
    // Transform is absent because nothing was marked as a favourite.
    EXPECT_FALSE(gui.FindItem("##Menu_02", "Transform"));
    // The empty sub-menu stays open, so the menus are closed before the bar is used again.
    close();
    ASSERT_TRUE(open("Entity"));
    ASSERT_TRUE(gui.ClickItem("##Menu_00", "Add Component", bar));
    ASSERT_TRUE(gui.ClickItem("##Menu_01", "Add Component...", bar));
    EXPECT_TRUE(Application::Get().editorUI->details.addComponentDialog.open);
}

// The area under the main menu bar is the same in the first frame, before the bar
// was ever drawn, as in the frames after it.
TEST(TopBarTest, TheFirstFrameLaysOutBelowTheRoomTheMenuBarSettlesAt)
{
    ImGuiHeadless gui(1280.0f, 800.0f);
    std::vector<ImRect> workAreas;
    // Each frame reserves the bar's room before any bar exists, records the viewport's work area,
    // and only then draws an empty main menu bar.
    const auto frame = [&] {
        Corvantis::GUI::TopBar::ReserveRoom();
        const ImGuiViewport* viewport = ImGui::GetMainViewport();
        workAreas.emplace_back(viewport->WorkPos.x, viewport->WorkPos.y, viewport->WorkPos.x + viewport->WorkSize.x,
                               viewport->WorkPos.y + viewport->WorkSize.y);
        if (ImGui::BeginMainMenuBar())
            ImGui::EndMainMenuBar();
    };
    // The first work area must already start below y = 0 and match the last frame's top. Every
    // bottom stays at the 800-pixel viewport height.
    gui.Frames(3, frame);
    ASSERT_EQ(workAreas.size(), 3u);
    EXPECT_GT(workAreas[0].Min.y, 0.0f);
    for (const ImRect& area : workAreas) {
        EXPECT_FLOAT_EQ(area.Min.y, workAreas.back().Min.y);
        EXPECT_FLOAT_EQ(area.Max.y, 800.0f);
    }
}
