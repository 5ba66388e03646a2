/*
 * Tests the editor's New Scene and Open Scene dialogs by driving them through a headless GUI
 * against the sample project. The fixture draws the File menu's scene items and then the dialogs
 * each frame. It opens items by clicking through the menu and types into the name field. Each test
 * then checks the scene manager's active and loaded scenes, the project's data folder, the
 * hierarchy selection, or the state SceneDialogs exposes through NewScene() and OpenScene().
 * Checks of a dialog's open flag come after a couple of further frames of drawing. Play mode is
 * entered by setting the application's editor mode and play state directly.
 */
#include "editor/SceneDialogs.h"
#include "app/Application.h"
#include "app/gui/Icons.h"
#include "editor/EditorUI.h"
#include "scene/SceneSerializer.h"
#include "scene/project/Project.h"
#include "support/DrawnText.h"
#include "support/ImGuiHeadless.h"
#include "support/LogCapture.h"
#include "support/SampleProject.h"
#include "support/TempDir.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace fs = std::filesystem;
using Corvantis::GUI::NewSceneDialog;
using Corvantis::GUI::OpenSceneDialog;
using Corvantis::GUI::SceneDialogs;

namespace {

// The sample project open, with the File menu's scene items in a menu bar of
// their own and the dialogs drawn after it, in a headless GUI.
class SceneDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A sample project that failed to open aborts the test. The two frames give the menu host
        // a laid-out frame before any test clicks at its items.
        ASSERT_TRUE(sample.Ok());
        gui.Frames(2, draw);
    }

    bool choose(const std::string& item)
    {
        // Opens the File menu in the "Host" window, then clicks the item in the popup menu window.
        // The && skips the second click when the menu did not open, and either click finding
        // nothing returns false.
        return gui.ClickItem("Host", "File", draw) && gui.ClickItem(ImGuiHeadless::MenuWindowName(), item, draw);
    }

    // A second scene of the project, stored as Play stores it.
    std::shared_ptr<Scene> storeScene(const std::string& name, const std::string& uuid)
    {
        // The one entity is named after the scene, so a later load can be told to come from this
        // scene's file. The scene goes only to the project's storage and is never handed to the
        // scene manager.
        auto scene = std::make_shared<Scene>(name, uuid);
        scene->AddEntity(std::make_shared<Entity>(name + " Hero", true));
        // EXPECT rather than ASSERT: a failed store marks the test failed, but the scene is still
        // returned to the caller.
        EXPECT_EQ(application.GetProject()->StoreScene(*scene), Corvantis::Project::Project::StoreOutcome::Stored);
        return scene;
    }

    void typeName(const char* name)
    {
        // Frames before typing let the just-opened dialog appear, so the typed text reaches its
        // name field. Frames after let the field pass the text into NewScene().name.
        gui.Frames(2, draw);
        gui.TypeText(name);
        gui.Frames(2, draw);
    }

    std::size_t dataFiles() const
    {
        // Counts every entry under the sample's data folder, files and folders alike, at any
        // depth. Comparing the count before and after shows whether anything was written.
        return static_cast<std::size_t>(
            std::distance(fs::recursive_directory_iterator(sample / "data"), fs::recursive_directory_iterator()));
    }

    SampleProject sample;
    // The application is a process-wide singleton, so what a test does to its project, scenes or
    // play state is seen by the dialogs directly.
    Application& application = Application::Get();
    ImGuiHeadless gui;
    std::function<void()> draw = [] {
        ImGuiHeadless::MenuHost("File", &SceneDialogs::DrawMenuItems);
        SceneDialogs::Draw();
    };
    // The labels carry the icon glyph in front. They must match the drawn menu text exactly, or
    // choose() finds no item.
    const std::string newScene = ICON_CI_SCREEN_FULL " New Scene";
    const std::string openScene = ICON_CI_OPEN_PREVIEW " Open Scene";
};

} // namespace

TEST_F(SceneDialogsTest, NewSceneMakesAnEmptyActiveSceneAndWritesNothing)
{
    const auto main = sample.MainScene();
    const std::size_t files = dataFiles();
    Hierarchy& hierarchy = application.editorUI->hierarchy;
    // One entity of the main scene is selected beforehand, so the test can show that switching
    // scenes clears the selection.
    hierarchy.selection.push_back(main->GetEntities().front());
    ASSERT_TRUE(choose(newScene));
    typeName("Level 2");
    ASSERT_TRUE(gui.ClickItem(NewSceneDialog::Title, "Create", draw));

    const auto active = application.sceneManager.GetActiveScene();
    ASSERT_TRUE(active);
    EXPECT_EQ(active->GetName(), "Level 2");
    EXPECT_TRUE(active->GetEntities().empty());
    // The new scene gets a UUID of its own rather than reusing the active one's.
    EXPECT_NE(active->GetUUID(), main->GetUUID());
    // The scene that was active stays loaded.
    EXPECT_EQ(application.sceneManager.GetScenes().at(main->GetUUID()), main);
    // Same entry count as before: creating the scene wrote no file into the data folder.
    EXPECT_EQ(dataFiles(), files);
    // Nothing of the scene left stays selected.
    EXPECT_TRUE(hierarchy.selection.empty());
    gui.Frames(2, draw);
    // After the dialog closes, its name buffer is emptied for the next use.
    EXPECT_FALSE(SceneDialogs::NewScene().open);
    EXPECT_STREQ(SceneDialogs::NewScene().name, "");
}

TEST_F(SceneDialogsTest, NewSceneRefusesNamesItCannotUseAndStaysOpen)
{
    storeScene("On Disk", "5b1d3e0f-6a2c-4d8e-9f10-2a3b4c5d6e7f");
    DrawnText drawn(NewSceneDialog::Title);
    const auto main = sample.MainScene();
    // The empty name and the blank name are refused as invalid. "Main" clashes with a loaded
    // scene, and "On Disk" with a scene that exists only in storage, so the name check covers
    // both.
    const std::pair<const char*, std::string> cases[] = {
        {"", "Invalid scene name."},
        {"   ", "Invalid scene name."},
        {"Main", "A scene named \"Main\" already exists."},
        {"On Disk", "A scene named \"On Disk\" already exists."},
    };
    ASSERT_TRUE(choose(newScene));
    for (const auto& [name, message] : cases) {
        SCOPED_TRACE(name);
        gui.Frames(2, draw);
        // Clicks into the field by its hidden ID, so ReplaceText overwrites the previous case's
        // name instead of appending to it.
        ASSERT_TRUE(gui.ClickItem(NewSceneDialog::Title, "##SceneName", draw));
        gui.ReplaceText(name, draw);
        ASSERT_TRUE(gui.ClickItem(NewSceneDialog::Title, "Create", draw));
        gui.Frames(2, draw);
        EXPECT_TRUE(drawn.Contains(message)) << drawn.Text();
        EXPECT_TRUE(SceneDialogs::NewScene().open);
        // A refused name leaves the main scene active.
        EXPECT_EQ(application.sceneManager.GetActiveScene(), main);
    }
}

TEST_F(SceneDialogsTest, TheCloseButtonKeepsTheNameAndCancelEmptiesIt)
{
    ASSERT_TRUE(choose(newScene));
    typeName("Half typed");
    // "#CLOSE" is the ID of the title bar's close button in ImGui.
    ASSERT_TRUE(gui.ClickItem(NewSceneDialog::Title, "#CLOSE", draw));
    gui.Frames(2, draw);
    EXPECT_FALSE(SceneDialogs::NewScene().open);
    EXPECT_STREQ(SceneDialogs::NewScene().name, "Half typed");

    ASSERT_TRUE(choose(newScene));
    gui.Frames(2, draw);
    ASSERT_TRUE(gui.ClickItem(NewSceneDialog::Title, "Cancel", draw));
    EXPECT_STREQ(SceneDialogs::NewScene().name, "");
    EXPECT_EQ(application.sceneManager.GetActiveScene(), sample.MainScene());
}

TEST_F(SceneDialogsTest, ANameFillsAtMost255Bytes)
{
    ASSERT_TRUE(choose(newScene));
    // 300 bytes are typed; the field keeps the first 255 and drops the rest.
    typeName(std::string(300, 'n').c_str());
    EXPECT_EQ(std::string(SceneDialogs::NewScene().name), std::string(255, 'n'));
}

TEST_F(SceneDialogsTest, OpenSceneListsTheProjectsScenesAndOpensOne)
{
    const auto main = sample.MainScene();
    // Stored, not loaded: only its file holds it.
    storeScene("Second", "7c9e6679-7425-40de-944b-e07fc1f90ae7");

    ASSERT_TRUE(choose(openScene));
    gui.Frames(2, draw);
    const auto& listed = SceneDialogs::OpenScene().scenes;
    // The listing holds the loaded main scene and the stored one, in that order.
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].name, "Main");
    EXPECT_EQ(listed[1].name, "Second");
    // A short list still leaves room for the whole title and the close button.
    const ImGuiWindow* dialog = gui.FindWindow(OpenSceneDialog::Title);
    ASSERT_NE(dialog, nullptr);
    // The window must be wider than the title's text plus two font sizes, the room left for the
    // close button.
    EXPECT_GT(dialog->Size.x, ImGui::CalcTextSize(OpenSceneDialog::Title).x + 2.0f * ImGui::GetFontSize());

    ASSERT_TRUE(gui.ClickItem(OpenSceneDialog::Title, "Second", draw));
    const auto second = application.sceneManager.GetActiveScene();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->GetName(), "Second");
    // Exactly one entity, named "Second Hero", shows the scene was read from its stored file.
    ASSERT_EQ(second->GetEntities().size(), 1u);
    EXPECT_EQ(second->GetEntities().front()->name, "Second Hero");
    gui.Frames(2, draw);
    EXPECT_FALSE(SceneDialogs::OpenScene().open);

    // A loaded scene is activated as it is, unsaved changes and all.
    main->GetEntities().front()->name = "Not saved yet";
    ASSERT_TRUE(choose(openScene));
    gui.Frames(2, draw);
    ASSERT_TRUE(gui.ClickItem(OpenSceneDialog::Title, "Main", draw));
    EXPECT_EQ(application.sceneManager.GetActiveScene(), main);
    EXPECT_EQ(main->GetEntities().front()->name, "Not saved yet");
}

TEST_F(SceneDialogsTest, OpenSceneLeavesOutScenesItCannotRead)
{
    // Two paths are added to the project's scene list: one with no file behind it, and one whose
    // file holds invalid JSON. Listing skips both and logs an error naming each.
    auto& scenes = application.GetProject()->projectFile->data.paths.scenes;
    scenes.push_back("data/2f1e4d3c-0b9a-4876-a5b4-c3d2e1f0a9b8.json");
    scenes.push_back("data/broken.json");
    TempDir::WriteFile(sample / "data/broken.json", "{ not json");

    LogCapture log;
    ASSERT_TRUE(choose(openScene));
    gui.Frames(2, draw);
    const auto& listed = SceneDialogs::OpenScene().scenes;
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].name, "Main");
    EXPECT_TRUE(log.Contains("2f1e4d3c-0b9a-4876-a5b4-c3d2e1f0a9b8", LogCapture::Error));
    EXPECT_TRUE(log.Contains("broken.json", LogCapture::Error));
}

TEST_F(SceneDialogsTest, AFileThatBrokeAfterListingIsReportedInTheDialog)
{
    const auto main = sample.MainScene();
    storeScene("Second", "7c9e6679-7425-40de-944b-e07fc1f90ae7");
    DrawnText drawn(OpenSceneDialog::Title);
    ASSERT_TRUE(choose(openScene));
    gui.Frames(2, draw);
    // The file is broken only after the dialog has listed it, so the failure shows when the scene
    // is opened, not while listing.
    TempDir::WriteFile(sample / "data/7c9e6679-7425-40de-944b-e07fc1f90ae7.json", "{ broken since");
    ASSERT_TRUE(gui.ClickItem(OpenSceneDialog::Title, "Second", draw));
    gui.Frames(2, draw);
    EXPECT_TRUE(drawn.Contains("The scene \"Second\" could not be read.")) << drawn.Text();
    EXPECT_TRUE(SceneDialogs::OpenScene().open);
    // The failed open keeps the dialog open and the main scene active.
    EXPECT_EQ(application.sceneManager.GetActiveScene(), main);
}

TEST_F(SceneDialogsTest, WithoutAProjectNothingIsListed)
{
    // With no project the dialog still opens; it lists nothing and shows a message instead. Cancel
    // still closes it.
    application.SetProject(nullptr);
    DrawnText drawn(OpenSceneDialog::Title);
    ASSERT_TRUE(choose(openScene));
    gui.Frames(2, draw);
    EXPECT_TRUE(SceneDialogs::OpenScene().scenes.empty());
    EXPECT_TRUE(drawn.Contains("No project is open.")) << drawn.Text();
    ASSERT_TRUE(gui.ClickItem(OpenSceneDialog::Title, "Cancel", draw));
    gui.Frames(2, draw);
    EXPECT_FALSE(SceneDialogs::OpenScene().open);
}

TEST_F(SceneDialogsTest, ScenesCannotChangeWhilePlaying)
{
    const auto main = sample.MainScene();
    ASSERT_TRUE(choose(newScene));
    typeName("During play");
    // Play starts while the dialog is open: it closes, keeping the name.
    application.editorMode = 1;
    application.playState = Playing;
    gui.Frames(2, draw);
    EXPECT_FALSE(SceneDialogs::NewScene().open);
    // The dialog's window is no longer active, not merely flagged closed.
    EXPECT_FALSE(gui.FindWindow(NewSceneDialog::Title)->Active);

    // The items are there but do nothing.
    ASSERT_TRUE(choose(newScene));
    gui.Frames(2, draw);
    EXPECT_FALSE(SceneDialogs::NewScene().open);
    // A click elsewhere closes the menu, which a disabled item leaves open.
    gui.Click(900.0f, 700.0f, draw);
    ASSERT_TRUE(choose(openScene));
    gui.Frames(2, draw);
    EXPECT_FALSE(SceneDialogs::OpenScene().open);
    // Create and Activate report WhilePlaying when called directly too, so the refusal does not
    // rest only on the menu items.
    EXPECT_EQ(NewSceneDialog::Create("During play"), SceneDialogs::WhilePlaying);
    EXPECT_EQ(OpenSceneDialog::Activate({"Main", main->GetUUID(), "data/" + main->GetUUID() + ".json"}),
              SceneDialogs::WhilePlaying);
    EXPECT_EQ(application.sceneManager.GetActiveScene(), main);
}
