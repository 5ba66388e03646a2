/*
 * Exercises the workspaces sub-menu the way a user would, in a headless ImGui: each test opens the
 * menu from a host menu bar, clicks commands, types into popups and answers dialogs. It then
 * checks the workspace files on disk, the requested workspace path and the application's restart
 * flag. SetUp points the current workspace at Default.ini in the fixture's own settings folder and
 * draws two frames before any click. Every helper takes the same draw lambda, so each simulated
 * frame renders both the menu host and the window manager's dialogs. Choosing a workspace only
 * requests a restart, so tests copy requestedWorkspacePath into currentWorkspacePath to act as the
 * restarted interface.
 */
#include "editor/WorkspacesMenu.h"
#include "app/Application.h"
#include "app/gui/FileDialog.h"
#include "app/gui/GuiManager.h"
#include "app/gui/Icons.h"
#include "editor/Workspaces.h"
#include "support/ImGuiHeadless.h"
#include "support/SettingsFolder.h"
#include "support/TempDir.h"
#include "support/ZipBuilder.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace fs = std::filesystem;
using Corvantis::GUI::WorkspacesMenu;

namespace {

// The sub-menu in a menu bar of its own, with the window manager's dialogs, in a
// headless GUI; commands are chosen by clicking, as a user does.
class WorkspacesMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Closed first, so the frames drawn below show only the menu host and the window manager's
        // dialogs.
        GuiManager::Get().welcomeScreen.open = false;
        fs::create_directories(Workspaces::GetDirectory());
        Workspaces::currentWorkspacePath = file("Default.ini").string();
        // A one-window layout on disk gives Duplicate a file to copy and makes Default a listed
        // workspace.
        TempDir::WriteFile(file("Default.ini"), "[Window][Default]\n");
        // Two frames let the menu bar and its windows exist before the first click looks them up.
        gui.Frames(2, draw);
    }

    fs::path file(const std::string& name) const { return Workspaces::GetDirectory() / name; }

    // Opens the sub-menu and clicks the item; false when it is not there.
    bool choose(const std::string& label)
    {
        // The first click opens "Workspaces" in the "Host" bar and the second picks the item in
        // the popup menu window; && skips the second click when the sub-menu is not found.
        return gui.ClickItem("Host", "Workspaces", draw) && gui.ClickItem(ImGuiHeadless::MenuWindowName(), label, draw);
    }

    // Replaces the file dialog's proposed name with the path and confirms.
    void typePath(const fs::path& path)
    {
        // Frames first, so the file dialog is open and laid out before its name field is clicked.
        gui.Frames(2, draw);
        ASSERT_TRUE(gui.ClickItem(Corvantis::GUI::FileDialog::Get().WindowName(), "##FileName", draw));
        // The proposed name is replaced, not appended to, so the typed absolute path is the whole
        // name.
        gui.ReplaceText(path.c_str(), draw);
        gui.Frames(2, draw);
    }

    // Clicks a button in a dialog. A failed ASSERT here leaves only this helper, and the streamed
    // dialog and button name the missing item in the failure.
    void answer(const std::string& dialog, const std::string& button)
    {
        // Three frames give a dialog queued by the previous click time to open before its button
        // is looked up.
        gui.Frames(3, draw);
        ASSERT_TRUE(gui.ClickItem(dialog, button, draw)) << dialog << ": " << button;
        gui.Frames(2, draw);
    }

    // Members are built in declaration order, so the settings folder is in place before the
    // headless GUI and before SetUp runs.
    SettingsFolder settings;
    Application& application = Application::Get();
    ImGuiHeadless gui;
    std::function<void()> draw = [] {
        ImGuiHeadless::MenuHost("Workspaces", &WorkspacesMenu::DrawItems);
        GuiManager::Get().Draw();
    };
};

} // namespace

// Save As is checked for a plain name and two topology variants, with the name typed into the
// prompt.
TEST_F(WorkspacesMenuTest, SaveAsWritesTheLayoutSwitchesAndListsIt)
{
    struct Case {
        std::string typed;
        std::string workspace;
        bool variant;
    };
    // A name with "@" saves a variant of the workspace named before it, for the
    // monitor arrangement named after it: no workspace of its own is listed.
    const Case cases[] = {{"Work", "Work", false}, {"Work@x", "Work", true}, {"Level@hv", "Level", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case checks only the restart it asks for itself.
        application.restartRequested = false;
        ASSERT_TRUE(choose("Save Workspace As..."));
        // Three frames let the name prompt open and take keyboard focus before typing.
        gui.Frames(3, draw);
        gui.TypeText(c.typed.c_str());
        gui.Frames(2, draw);
        answer(ICON_CI_SAVE " Save to New Workspace", "OK");

        const fs::path saved = file(c.typed + ".ini");
        // The Host window's section is in the file, so Save As writes the live layout rather than
        // copying Default.ini.
        EXPECT_NE(TempDir::ReadFile(saved).find("[Window][Host]"), std::string::npos);
        EXPECT_TRUE(application.IsRestartRequested());
        EXPECT_EQ(Workspaces::requestedWorkspacePath, saved.string());
        // The restarted interface runs on the file saved.
        Workspaces::currentWorkspacePath = Workspaces::requestedWorkspacePath;
        EXPECT_EQ(Workspaces::GetCurrentName(), c.workspace);
        EXPECT_EQ(Workspaces::IsTopologyOverride(), c.variant);
    }
    EXPECT_EQ(WorkspacesMenu::Names(), (std::vector<std::string>{"Default", "Level", "Work"}));
    EXPECT_TRUE(gui.ClickItem("Host", "Workspaces", draw));
    // Menu entries are each name followed by NameSuffix.
    for (const char* name : {"Level", "Work"})
        EXPECT_TRUE(gui.FindItem(ImGuiHeadless::MenuWindowName(), std::string(name) + WorkspacesMenu::NameSuffix));
}

TEST_F(WorkspacesMenuTest, DuplicateOntoAnExistingWorkspaceReplacesItOnlyWhenAgreed)
{
    // An existing Work.ini forces the replace question after the name is confirmed.
    TempDir::WriteFile(file("Work.ini"), "someone's work");
    ASSERT_TRUE(choose("Duplicate Workspace..."));
    gui.Frames(3, draw);
    gui.TypeText("Work");
    gui.Frames(2, draw);
    answer(ICON_CI_SAVE " Duplicate Workspace", "OK");
    // After OK nothing switches yet; the same dialog then asks whether to replace Work.ini.
    EXPECT_FALSE(application.IsRestartRequested());
    answer(ICON_CI_SAVE " Duplicate Workspace", "Yes");

    // Work.ini now holds Default.ini's bytes, so Duplicate copies the current file rather than
    // writing the live layout.
    EXPECT_EQ(TempDir::ReadFile(file("Work.ini")), "[Window][Default]\n");
    EXPECT_EQ(Workspaces::GetCurrentName(), "Work");
    EXPECT_EQ(Workspaces::requestedWorkspacePath, file("Work.ini").string());
}

TEST_F(WorkspacesMenuTest, AFailedDuplicateDoesNotSwitchToAMissingFile)
{
    // The current file was never written, so there is nothing to copy.
    Workspaces::currentWorkspacePath = file("Unsaved.ini").string();
    ASSERT_TRUE(choose("Duplicate Workspace..."));
    gui.Frames(3, draw);
    gui.TypeText("Copy");
    gui.Frames(2, draw);
    answer(ICON_CI_SAVE " Duplicate Workspace", "OK");
    EXPECT_FALSE(fs::exists(file("Copy.ini")));
    EXPECT_FALSE(application.IsRestartRequested());
    EXPECT_EQ(Workspaces::GetCurrentName(), "Unsaved");
    // Answering OK also asserts that a "Workspaces" message box reported the failure.
    answer("Workspaces", "OK");
}

TEST_F(WorkspacesMenuTest, ChoosingAListedWorkspaceSwitchesToIt)
{
    TempDir::WriteFile(file("Level.ini"), "[Window][Level]\n");
    // Rescan makes the menu read the folder again after Level.ini was written behind its back.
    WorkspacesMenu::Rescan();
    ASSERT_TRUE(choose(std::string("Level") + WorkspacesMenu::NameSuffix));
    EXPECT_TRUE(application.IsRestartRequested());
    EXPECT_EQ(Workspaces::requestedWorkspacePath, file("Level.ini").string());
}

TEST_F(WorkspacesMenuTest, SavingAWorkspaceNeverSavedBeforeListsIt)
{
    // The first start with a fresh settings folder: the current file is not there yet.
    fs::remove(file("Default.ini"));
    // After the rescan the removed Default.ini is no longer listed.
    WorkspacesMenu::Rescan();
    const std::string listed = std::string("Default") + WorkspacesMenu::NameSuffix;
    ASSERT_TRUE(gui.ClickItem("Host", "Workspaces", draw));
    EXPECT_FALSE(gui.FindItem(ImGuiHeadless::MenuWindowName(), listed));
    ASSERT_TRUE(gui.ClickItem(ImGuiHeadless::MenuWindowName(), "Save Current Workspace", draw));
    EXPECT_NE(TempDir::ReadFile(file("Default.ini")).find("[Window][Host]"), std::string::npos);

    // Listed again without a Rescan call, so saving refreshes the menu's list.
    ASSERT_TRUE(gui.ClickItem("Host", "Workspaces", draw));
    EXPECT_TRUE(gui.FindItem(ImGuiHeadless::MenuWindowName(), listed));
}

TEST_F(WorkspacesMenuTest, TopologyVariantsAreSavedAndReverted)
{
    // Topology is read from the connected monitors through GLFW, which needs initialising first.
    ASSERT_EQ(glfwInit(), GLFW_TRUE);
    const std::string topology = Workspaces::GetTopology();
    ASSERT_FALSE(topology.empty());
    // The variant file name is the base name, "@", then the topology letters.
    const fs::path variant = file("Default@" + topology + ".ini");

    // On a base file there is nothing to revert.
    ASSERT_TRUE(choose("Revert this Topology"));
    EXPECT_FALSE(application.IsRestartRequested());
    EXPECT_TRUE(fs::exists(file("Default.ini")));

    ASSERT_TRUE(choose("Save for this Topology"));
    EXPECT_TRUE(fs::exists(variant));
    EXPECT_EQ(Workspaces::requestedWorkspacePath, variant.string());

    // The restarted interface runs on the variant, shown with a star.
    Workspaces::currentWorkspacePath = variant.string();
    // Cleared because Save for this Topology has already requested a restart.
    application.restartRequested = false;
    ASSERT_TRUE(choose("Revert this Topology"));
    EXPECT_FALSE(fs::exists(variant));
    EXPECT_TRUE(application.IsRestartRequested());
    EXPECT_EQ(Workspaces::requestedWorkspacePath, file("Default.ini").string());
    glfwTerminate();
}

TEST_F(WorkspacesMenuTest, DeletingAsksAndActsOnlyOnYes)
{
    TempDir::WriteFile(file("Work.ini"), "work");
    Workspaces::currentWorkspacePath = file("Work.ini").string();
    WorkspacesMenu::Rescan();
    // No and Cancel are each checked to leave the file and request no restart.
    for (const char* press : {"No", "Cancel"}) {
        ASSERT_TRUE(choose("Delete Current Workspace..."));
        answer("Delete Workspace", press);
        EXPECT_TRUE(fs::exists(file("Work.ini"))) << press;
        EXPECT_FALSE(application.IsRestartRequested()) << press;
    }
    ASSERT_TRUE(choose("Delete Current Workspace..."));
    answer("Delete Workspace", "Yes");
    EXPECT_FALSE(fs::exists(file("Work.ini")));
    // Deleting the current workspace requests Default.ini, and the list drops Work at once.
    EXPECT_EQ(Workspaces::requestedWorkspacePath, file("Default.ini").string());
    EXPECT_EQ(WorkspacesMenu::Names(), (std::vector<std::string>{"Default"}));
}

TEST_F(WorkspacesMenuTest, ArchivesGoThroughTheFileDialogs)
{
    // A variant next to Default.ini, so the archive must carry more than the base file.
    TempDir::WriteFile(file("Default@hh.ini"), "[Window][Wide]\n");
    TempDir outside;
    // The export dialog starts in the workspaces folder; the name typed is an
    // absolute path, so the archive lands elsewhere, with ".corvws" added.
    ASSERT_TRUE(choose("Export Workspace..."));
    gui.Frames(2, draw);
    EXPECT_EQ(Corvantis::GUI::FileDialog::Get().GetCurrentPath(), Workspaces::GetDirectory().string());
    typePath(outside / "Shared");
    const auto entries = ZipBuilder::Read(outside / "Shared.corvws");
    // Two entries, the second being the variant with its content unchanged.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1], (std::pair<std::string, std::string>{"Default@hh.ini", "[Window][Wide]\n"}));

    // Imported into a fresh settings folder, the workspace is listed at once.
    fs::remove_all(Workspaces::GetDirectory());
    fs::create_directories(Workspaces::GetDirectory());
    ASSERT_TRUE(choose("Import Workspace..."));
    typePath(outside / "Shared.corvws");
    EXPECT_EQ(TempDir::ReadFile(file("Default@hh.ini")), "[Window][Wide]\n");
    // The imported variant lists Default with no Rescan call.
    EXPECT_EQ(WorkspacesMenu::Names(), (std::vector<std::string>{"Default"}));

    // A hostile archive is refused in a message box.
    ZipBuilder(outside / "Hostile.corvws").Add("../Escape.ini", "x").Write();
    ASSERT_TRUE(choose("Import Workspace..."));
    typePath(outside / "Hostile.corvws");
    gui.Frames(3, draw);
    EXPECT_TRUE(gui.FindWindow("Workspaces") != nullptr && gui.FindWindow("Workspaces")->Active);
    // The refused entry was not written where "../" would have placed it.
    EXPECT_FALSE(fs::exists(settings.Path() / "Escape.ini"));
}
