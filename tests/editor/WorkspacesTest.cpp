#include "editor/Workspaces.h"
#include "app/Application.h"
#include "app/Paths.h"
#include "app/config/EngineConfig.h"
#include "app/gui/GuiManager.h"
#include "app/gui/Icons.h"
#include "support/ImGuiHeadless.h"
#include "support/LogCapture.h"
#include "support/SettingsFolder.h"
#include "support/TempDir.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

class WorkspacesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(Workspaces::GetDirectory());
        Workspaces::currentWorkspacePath = file("Default.ini").string();
    }
    // A restart asked for here must not reach the next test.
    void TearDown() override
    {
        application.restartRequested = false;
        Workspaces::requestedWorkspacePath.clear();
    }

    fs::path file(const std::string& name) const { return Workspaces::GetDirectory() / name; }
    // The default text is a minimal one-window layout, so written files look like saved
    // workspaces.
    void write(const std::string& name, const std::string& text = "[Window][A]\n") const
    {
        TempDir::WriteFile(file(name), text);
    }

    // Workspaces::GetDirectory follows this folder, as the first test checks.
    SettingsFolder settings;
    Application& application = Application::Get();
};

} // namespace

TEST_F(WorkspacesTest, NamesAndVariantsFollowTheFileName)
{
    EXPECT_EQ(Workspaces::GetDirectory(), settings.Path() / "workspaces");
    EXPECT_EQ(Workspaces::GetCurrentName(), "Default");
    EXPECT_FALSE(Workspaces::IsTopologyOverride());
    // Traced: "Work@hv@x" gives the name Work, the text before the first "@", and counts as an
    // override.
    Workspaces::currentWorkspacePath = file("Work@hv@x.ini").string();
    EXPECT_EQ(Workspaces::GetCurrentName(), "Work");
    EXPECT_TRUE(Workspaces::IsTopologyOverride());

    write("Work.ini");
    write("Work@hh.ini");
    write("Work@v.ini");
    write("Workshop.ini");
    write("Other@hh.ini");
    write("Work.txt");
    // From the base Work.ini: Work.ini under "*", Work@hh and Work@v by their topology;
    // Workshop.ini only shares a prefix, Other@hh has another name, Work.txt has the wrong
    // extension.
    const auto variants = Workspaces::findOverrides(file("Work.ini"));
    ASSERT_EQ(variants.size(), 3u);
    EXPECT_EQ(variants.at("*"), file("Work.ini"));
    EXPECT_EQ(variants.at("hh"), file("Work@hh.ini"));
    EXPECT_EQ(variants.at("v"), file("Work@v.ini"));
    // Looked up from a variant file, no overrides are found.
    EXPECT_TRUE(Workspaces::findOverrides(file("Work@hh.ini")).empty());
}

TEST_F(WorkspacesTest, SwitchPrefersTheVariantOfThePresentMonitors)
{
    ASSERT_EQ(glfwInit(), GLFW_TRUE);
    const std::string topology = Workspaces::GetTopology();
    ASSERT_FALSE(topology.empty());
    // A topology is made only of the letters h and v.
    EXPECT_EQ(topology.find_first_not_of("hv"), std::string::npos);

    write("Work.ini");
    Workspaces::Switch(file("Work.ini"));
    EXPECT_EQ(Workspaces::requestedWorkspacePath, file("Work.ini").string());
    EXPECT_TRUE(application.IsRestartRequested());

    // Once a variant for the present monitors exists, Switch requests it instead of the base file.
    write("Work@" + topology + ".ini");
    Workspaces::Switch(file("Work.ini"));
    EXPECT_EQ(Workspaces::requestedWorkspacePath, file("Work@" + topology + ".ini").string());
    glfwTerminate();
}

TEST_F(WorkspacesTest, SaveWritesTheLiveLayout)
{
    ImGuiHeadless gui;
    // Two frames let ImGui record the window at the position set before the layout is saved.
    gui.Frames(2, [] {
        ImGui::SetNextWindowPos(ImVec2(123.0f, 45.0f));
        ImGui::Begin("Saved Window");
        ImGui::End();
    });
    // Without an argument Save writes to the current workspace path.
    ASSERT_TRUE(Workspaces::Save());
    const std::string saved = TempDir::ReadFile(file("Default.ini"));
    EXPECT_NE(saved.find("[Window][Saved Window]"), std::string::npos);
    // "Pos=123,45" is how ImGui's settings text stores a window position.
    EXPECT_NE(saved.find("Pos=123,45"), std::string::npos);

    // Saving elsewhere writes the same text and leaves the current workspace as it was.
    ASSERT_TRUE(Workspaces::Save(file("Other.ini")));
    EXPECT_EQ(TempDir::ReadFile(file("Other.ini")), saved);
    EXPECT_EQ(Workspaces::currentWorkspacePath, file("Default.ini").string());
}

TEST_F(WorkspacesTest, DuplicateNeverOverwritesAndMakesTheCopyCurrent)
{
    write("Default.ini", "default layout");
    write("Taken.ini", "someone else's layout");
    // A taken name fails and leaves both the file and the current workspace untouched.
    EXPECT_FALSE(Workspaces::Duplicate(file("Taken.ini")));
    EXPECT_EQ(TempDir::ReadFile(file("Taken.ini")), "someone else's layout");
    EXPECT_EQ(Workspaces::GetCurrentName(), "Default");

    EXPECT_TRUE(Workspaces::Duplicate(file("Copy.ini")));
    // The copy has the bytes of the current file, not a fresh layout.
    EXPECT_EQ(TempDir::ReadFile(file("Copy.ini")), "default layout");
    EXPECT_EQ(Workspaces::GetCurrentName(), "Copy");
}

TEST_F(WorkspacesTest, DeleteCurrentRemovesTheFileAndSwitchesToDefault)
{
    write("Work.ini");
    Workspaces::currentWorkspacePath = file("Work.ini").string();
    // Deleting the current workspace requests Default.ini and a restart.
    EXPECT_TRUE(Workspaces::DeleteCurrent());
    EXPECT_FALSE(fs::exists(file("Work.ini")));
    EXPECT_EQ(Workspaces::requestedWorkspacePath, file("Default.ini").string());
    EXPECT_TRUE(application.IsRestartRequested());
}

TEST_F(WorkspacesTest, MonitorChangeSwitchesOnlyWhenAutomaticSwitchingIsOn)
{
    Workspaces::currentWorkspacePath = file("Work@hh.ini").string();
    Workspaces::requestedWorkspacePath.clear();
    Corvantis::EngineConfig::GetData().appearance.automaticWorkspaceSwitching = false;
    // Called directly as GLFW would call it, with no monitor; with switching off it requests
    // nothing.
    Workspaces::onMonitorChanged(nullptr, GLFW_CONNECTED);
    EXPECT_TRUE(Workspaces::requestedWorkspacePath.empty());
    EXPECT_FALSE(application.IsRestartRequested());

    Corvantis::EngineConfig::GetData().appearance.automaticWorkspaceSwitching = true;
    Workspaces::onMonitorChanged(nullptr, GLFW_DISCONNECTED);
    EXPECT_EQ(Workspaces::requestedWorkspacePath, file("Work.ini").string());
    EXPECT_TRUE(application.IsRestartRequested());
}

TEST_F(WorkspacesTest, ListGivesEachWorkspaceOnceInFileNameOrder)
{
    write("Work.ini");
    write("Work@hh.ini");
    write("Alpha@v.ini");
    write("Default.ini");
    write("notes.txt");
    write(".ini");
    write("@hh.ini");
    fs::create_directories(file("Folder.ini"));
    // Work appears once for two files, Alpha comes from a variant only, and ".ini" and "@hh.ini"
    // give empty names and are skipped, as are notes.txt and the folder named Folder.ini.
    EXPECT_EQ(Workspaces::List(), (std::vector<std::string>{"Alpha", "Default", "Work"}));

    // Kept until asked to read the folder again.
    write("Beta.ini");
    EXPECT_EQ(Workspaces::List(), (std::vector<std::string>{"Alpha", "Default", "Work"}));
    // List(true) reads the folder again and picks up Beta.
    EXPECT_EQ(Workspaces::List(true), (std::vector<std::string>{"Alpha", "Beta", "Default", "Work"}));

    // Another settings folder has workspaces of its own, read without being asked.
    {
        // A second settings folder moves GetDirectory, and List gives that folder's names without
        // being forced.
        SettingsFolder other;
        TempDir::WriteFile(Workspaces::GetDirectory() / "Elsewhere.ini", "[Window][A]\n");
        EXPECT_EQ(Workspaces::List(), std::vector<std::string>{"Elsewhere"});
    }
    // Pointing the config directory back at the first folder's parent makes List give its names
    // again, Beta included.
    setenv("XDG_CONFIG_HOME", settings.Path().parent_path().c_str(), 1);
    ASSERT_TRUE(Paths::InitConfigDirectory(false));
    EXPECT_EQ(Workspaces::List(), (std::vector<std::string>{"Alpha", "Beta", "Default", "Work"}));

    // A folder that cannot be read lists nothing, and says why.
    fs::remove_all(Workspaces::GetDirectory());
    LogCapture log;
    // With the folder gone a forced read returns nothing and logs an error.
    EXPECT_TRUE(Workspaces::List(true).empty());
    EXPECT_TRUE(log.Contains("Cannot read the workspaces folder", LogCapture::Error));
}

TEST(Workspaces, TopologyHasALetterPerMonitor)
{
    // One letter per work area, in order: h when wider than tall, otherwise v, so the square 1000
    // by 1000 area gives v; no monitors give an empty topology.
    const std::pair<std::vector<std::pair<int, int>>, std::string> cases[] = {
        {{}, ""},
        {{{1920, 1040}}, "h"},
        {{{1920, 1040}, {2560, 1400}}, "hh"},
        {{{1080, 1880}}, "v"},
        {{{1000, 1000}}, "v"},
        {{{1920, 1040}, {1080, 1880}, {1280, 984}}, "hvh"},
    };
    for (const auto& [workAreas, topology] : cases)
        EXPECT_EQ(Workspaces::TopologyOf(workAreas), topology);
}

TEST_F(WorkspacesTest, SwitchingLoadsTheVariantOfTheTopology)
{
    write("Default.ini");
    write("Default@h.ini");
    write("Default@hh.ini");
    write("Work.ini");
    // FileFor takes the variant whose topology matches exactly and otherwise the base file: "v"
    // and "hv" have no variant, so both give Default.ini.
    const std::pair<std::string, std::string> cases[] = {
        {"h", "Default@h.ini"}, {"hh", "Default@hh.ini"}, {"v", "Default.ini"}, {"hv", "Default.ini"}};
    for (const auto& [topology, chosen] : cases)
        EXPECT_EQ(Workspaces::FileFor(file("Default.ini"), topology), file(chosen)) << topology;
    EXPECT_EQ(Workspaces::FileFor(file("Work.ini"), "h"), file("Work.ini"));
    // A workspace never saved is still switched to: the library's default layout.
    EXPECT_EQ(Workspaces::FileFor(file("New.ini"), "h"), file("New.ini"));
}

TEST_F(WorkspacesTest, FileOperationsThatFailChangeNothing)
{
    write("Default.ini", "default layout");
    write("Taken.ini", "taken");
    // A folder named Stuck.ini with a file inside cannot be removed as a file, which makes
    // DeleteCurrent fail.
    fs::create_directories(file("Stuck.ini"));
    TempDir::WriteFile(file("Stuck.ini") / "inside", "a folder cannot be removed as a file");
    ImGuiHeadless gui;
    // One frame gives the ImGui context a layout for Save to write.
    gui.Frame({});

    struct Case {
        std::string what;
        std::string current;
        std::function<bool()> operation;
        bool succeeds;
        std::string currentAfter;
        bool restarts;
    };
    // Cases run in order and share the folder: "duplicate" creates Copy.ini, which "delete" later
    // removes, and the replacing duplicate overwrites Taken.ini with Default.ini's bytes.
    const Case cases[] = {
        {"save", "Default.ini", [] { return Workspaces::Save(); }, true, "Default", false},
        {"save into a missing folder", "Default.ini", [this] { return Workspaces::Save(file("missing") / "Work.ini"); },
         false, "Default", false},
        {"duplicate", "Default.ini", [this] { return Workspaces::Duplicate(file("Copy.ini")); }, true, "Copy", false},
        {"duplicate onto a taken name", "Default.ini", [this] { return Workspaces::Duplicate(file("Taken.ini")); },
         false, "Default", false},
        {"duplicate replacing, as agreed", "Default.ini",
         [this] { return Workspaces::Duplicate(file("Taken.ini"), true); }, true, "Taken", false},
        {"duplicate a file never saved", "Unsaved.ini", [this] { return Workspaces::Duplicate(file("Copy2.ini")); },
         false, "Unsaved", false},
        {"delete", "Copy.ini", [] { return Workspaces::DeleteCurrent(); }, true, "Copy", true},
        {"delete a file never saved", "Unsaved.ini", [] { return Workspaces::DeleteCurrent(); }, true, "Unsaved", true},
        {"delete what cannot be removed", "Stuck.ini", [] { return Workspaces::DeleteCurrent(); }, false, "Stuck",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Workspaces::currentWorkspacePath = file(c.current).string();
        // Cleared for each case, so only that case's restart is seen.
        application.restartRequested = false;
        LogCapture log;
        EXPECT_EQ(c.operation(), c.succeeds);
        EXPECT_EQ(Workspaces::GetCurrentName(), c.currentAfter);
        EXPECT_EQ(application.IsRestartRequested(), c.restarts);
        // Each failing operation logs at least one line.
        if (!c.succeeds) {
            EXPECT_FALSE(log.Lines().empty());
        }
    }
    EXPECT_FALSE(fs::exists(file("Copy2.ini")));
    EXPECT_EQ(TempDir::ReadFile(file("Taken.ini")), TempDir::ReadFile(file("Default.ini")));
    EXPECT_FALSE(fs::exists(file("Copy.ini")));
    EXPECT_TRUE(fs::exists(file("Stuck.ini") / "inside"));
    // The last request comes from the last successful delete, which switches to Default.ini.
    EXPECT_EQ(Workspaces::requestedWorkspacePath, file("Default.ini").string());
}

namespace {

// The save-changes prompt as the window manager shows it in a headless GUI.
class WorkspacePrompt : public WorkspacesTest {
protected:
    // Default.ini holds known text, so a save by the prompt shows up as changed content.
    void SetUp() override
    {
        WorkspacesTest::SetUp();
        GuiManager::Get().welcomeScreen.open = false;
        write("Default.ini", "saved before");
        write("Work.ini");
        // One frame sets up the window manager before any prompt is raised.
        gui.Frame(draw);
    }

    // Layout changes the library waits to have saved.
    void changeLayout() { ImGui::GetIO().WantSaveIniSettings = true; }

    ImGuiHeadless gui;
    std::function<void()> draw = [] { GuiManager::Get().Draw(); };
    const std::string title = ICON_CI_SAVE " Save Changes to Workspace";
};

} // namespace

TEST_F(WorkspacePrompt, ChoosingWithoutChangesSwitchesAtOnce)
{
    // With no unsaved layout changes, Choose switches at once and queues no dialog.
    Workspaces::Choose(file("Work.ini"));
    EXPECT_TRUE(application.IsRestartRequested());
    EXPECT_EQ(Workspaces::requestedWorkspacePath, file("Work.ini").string());
    EXPECT_TRUE(GuiManager::Get().dialogs.empty());
}

TEST_F(WorkspacePrompt, ChoosingWithChangesAsksFirst)
{
    struct Case {
        std::string press;
        bool saved;
        bool switched;
    };
    // Yes saves and then switches, No switches without saving, and Cancel does neither.
    const Case cases[] = {{"Yes", true, true}, {"No", false, true}, {"Cancel", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        // Rewritten because a Yes in an earlier case replaced this text.
        write("Default.ini", "saved before");
        application.restartRequested = false;
        Workspaces::requestedWorkspacePath.clear();
        changeLayout();
        Workspaces::Choose(file("Work.ini"));
        EXPECT_FALSE(application.IsRestartRequested()) << "nothing happens before the answer";
        gui.Frames(3, draw);
        ASSERT_TRUE(gui.ClickItem(title, c.press, draw));
        // Whether the prompt saved is seen only as Default.ini's content having changed.
        EXPECT_EQ(TempDir::ReadFile(file("Default.ini")) != "saved before", c.saved);
        EXPECT_EQ(application.IsRestartRequested(), c.switched);
        EXPECT_EQ(Workspaces::requestedWorkspacePath, c.switched ? file("Work.ini").string() : "");
        // Frames after the answer let the prompt close before the next case opens another.
        gui.Frames(2, draw);
    }
}

TEST_F(WorkspacePrompt, AFailedSaveKeepsTheWorkspaceAndSaysSo)
{
    // The current path lies in a folder that does not exist, so the save chosen by Yes fails.
    Workspaces::currentWorkspacePath = (Workspaces::GetDirectory() / "missing" / "Gone.ini").string();
    changeLayout();
    Workspaces::Choose(file("Work.ini"));
    gui.Frames(3, draw);
    ASSERT_TRUE(gui.ClickItem(title, "Yes", draw));
    EXPECT_FALSE(application.IsRestartRequested());
    // The last queued dialog is an open "Workspaces" message box, and no switch is requested.
    EXPECT_EQ(GuiManager::Get().dialogs.back().title, "Workspaces");
    EXPECT_TRUE(GuiManager::Get().dialogs.back().dialog->open);
}

TEST_F(WorkspacePrompt, MonitorChangesAskBeforeDroppingChanges)
{
    Corvantis::EngineConfig::GetData().appearance.automaticWorkspaceSwitching = true;
    changeLayout();
    // Even with automatic switching on, unsaved changes hold the switch until the prompt is
    // answered.
    Workspaces::onMonitorChanged(nullptr, GLFW_CONNECTED);
    EXPECT_FALSE(application.IsRestartRequested());
    gui.Frames(3, draw);
    ASSERT_TRUE(gui.ClickItem(title, "No", draw));
    EXPECT_TRUE(application.IsRestartRequested());
    // The request is the base Default.ini, as no variant file exists here.
    EXPECT_EQ(Workspaces::requestedWorkspacePath, file("Default.ini").string());
}
