/*
 * Tests the welcome screen's list of recent projects and its action pane by drawing the screen
 * headless and clicking its rows. Before each test, XDG_DATA_HOME points at a temporary folder and
 * the recent list is loaded; real projects are created under another temporary folder when a test
 * needs them. The frame draws the screen only while its open flag is set, so frames after a double
 * click has closed it draw nothing. The panes are child windows, and their full names are found by
 * substring.
 */
#include "editor/WelcomeScreen.h"
#include "app/Application.h"
#include "app/config/Recents.h"
#include "app/gui/Icons.h"
#include "scene/project/Project.h"
#include "support/DrawnText.h"
#include "support/ImGuiHeadless.h"
#include "support/LogCapture.h"
#include "support/SettingsFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

using Corvantis::Recents;
using Corvantis::GUI::WelcomeScreen;
using Corvantis::Project::Project;
using Corvantis::Project::ProjectCreateOptions;

namespace {

class WelcomeScreenTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Set with overwrite on, before Recents is loaded, so the test does not depend on the
        // machine's own value.
        setenv("XDG_DATA_HOME", desktopData.Path().c_str(), 1);
        ASSERT_TRUE(Recents::Get().Load(nullptr));
    }

    std::string newProject(const std::string& folder, const std::string& name)
    {
        // Create, SaveSettings and SavePackages write a project that can then be opened. The
        // returned path is what Recents stores.
        Project project(name, projects / folder / "project.corvantis");
        EXPECT_TRUE(project.Create(ProjectCreateOptions{}));
        project.SaveSettings();
        project.SavePackages();
        return project.projectFilePath.string();
    }

    // The screen's window is a child of the modal popup; rows are found by label.
    std::string rightPane() const
    {
        // Scans every ImGui window. An empty result means the pane was not drawn, which the tests
        // assert against.
        for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows)
            if (std::string(window->Name).find("WelcomeRightPane") != std::string::npos)
                return window->Name;
        return {};
    }

    SettingsFolder settings;
    TempDir desktopData;
    TempDir projects;
    ImGuiHeadless gui;
    WelcomeScreen screen{true};
    std::function<void()> frame = [this] {
        if (screen.open)
            screen.Draw();
    };
};

} // namespace

TEST_F(WelcomeScreenTest, SingleClickSelectsDoubleClickOpensAndCloses)
{
    const std::string first = newProject("first", "First");
    Recents::Get().AddProject(
        {"Missing", "0b1c2d3e-0000-4000-8000-000000000001", (projects / "gone/project.corvantis").string()});
    Recents::Get().AddProject({"First", "0b1c2d3e-0000-4000-8000-000000000002", first});
    gui.Frames(3, frame);
    ASSERT_FALSE(rightPane().empty());

    // Newest first: "First" is row 0, "Missing" row 1.
    auto missingRow = gui.FindItem(rightPane(), "Missing");
    ASSERT_TRUE(missingRow);
    // A single click only selects: recentSelected becomes 1, the index of "Missing".
    gui.Click(missingRow->GetCenter().x, missingRow->GetCenter().y, frame);
    EXPECT_EQ(screen.recentSelected, 1);
    EXPECT_TRUE(screen.open);

    // A double click on a project that cannot be opened leaves the screen open.
    LogCapture log;
    // The second click on the same row counts as a double click, so it tries to open a project
    // file that was never created.
    gui.Click(missingRow->GetCenter().x, missingRow->GetCenter().y, frame);
    EXPECT_TRUE(screen.open);
    EXPECT_FALSE(Application::Get().GetProject());

    auto firstRow = gui.FindItem(rightPane(), "First");
    ASSERT_TRUE(firstRow);
    // Two clicks in a row on "First" count as a double click, which opens the project and closes
    // the screen.
    gui.Click(firstRow->GetCenter().x, firstRow->GetCenter().y, frame);
    gui.Click(firstRow->GetCenter().x, firstRow->GetCenter().y, frame);
    EXPECT_FALSE(screen.open);
    ASSERT_TRUE(Application::Get().GetProject());
    EXPECT_EQ(Application::Get().GetProject()->projectFilePath.string(), first);
}

// A project in a folder whose name is not UTF-8 (Latin-1 "caf\xe9") is listed
// readably and, on the next start, opens from the list.
TEST_F(WelcomeScreenTest, ProjectInAFolderNamedOutsideUtf8OpensFromTheList)
{
    // The folder name holds a Latin-1 byte. OpenProject records the project in the recent list,
    // and SetProject(nullptr) unloads it again so the later open from the list can be observed.
    const std::string file = newProject("caf\xe9", "Cafe");
    ASSERT_TRUE(Application::Get().OpenProject(file));
    Application::Get().SetProject(nullptr);
    const std::string stored = TempDir::ReadFile(settings / "recents.json");
    EXPECT_EQ(stored.find("\xef\xbf\xbd"), std::string::npos) << "no replacement character";
    // What the next start reads.
    Recents::GetData() = {};
    ASSERT_TRUE(Recents::Get().Load(nullptr));

    DrawnText text(WelcomeScreen::Title);
    gui.Frames(3, frame);
    // The drawn path shows the byte escaped as the text \xe9 instead of as a raw byte.
    EXPECT_TRUE(text.Contains("caf\\xe9/project.corvantis")) << text.Text();
    const auto row = gui.FindItem(rightPane(), "Cafe");
    ASSERT_TRUE(row);
    // The double click opens the project from the path read back from the file.
    gui.DoubleClick(row->GetCenter().x, row->GetCenter().y, frame);
    EXPECT_FALSE(screen.open);
    ASSERT_TRUE(Application::Get().GetProject());
    EXPECT_EQ(Application::Get().GetProject()->projectFilePath.string(), file);
    EXPECT_EQ(Application::Get().GetProject()->projectFile->data.name, "Cafe");
}

TEST_F(WelcomeScreenTest, ActionsSelectTheirRowAndLog)
{
    gui.Frames(3, frame);
    std::string leftPane;
    // Found by name the same way as the right pane.
    for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows)
        if (std::string(window->Name).find("WelcomeLeftPane") != std::string::npos)
            leftPane = window->Name;
    ASSERT_FALSE(leftPane.empty());
    LogCapture log;
    ASSERT_TRUE(gui.ClickItem(leftPane, ICON_CI_FOLDER_OPENED " Open Project", frame));
    EXPECT_EQ(screen.actionSelected, 1);
    // Besides selecting row 1, the action writes a log entry containing "Open project".
    EXPECT_TRUE(log.Contains("Open project", 2));
    EXPECT_TRUE(screen.open);
}
