#include "editor/TopBar.h"
#include "app/Application.h"
#include "app/gui/GuiManager.h"
#include "app/gui/Icons.h"
#include "editor/SceneDialogs.h"
#include "scene/SceneManager.h"
#include "scene/project/Project.h"
#include "support/ImGuiHeadless.h"
#include "support/LogCapture.h"
#include "support/SampleProject.h"
#include "support/SettingsFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <spdlog/spdlog.h>

using Corvantis::GUI::TopBar;

// The bar as the editor draws it: the scene dialogs and the workspace commands
// are reached from its menus, and the scene dialogs are drawn after it.
TEST(TopBar, MenusReachTheSceneDialogsAndTheWorkspaceCommands)
{
    const SampleProject sample;
    ASSERT_TRUE(sample.Ok());
    GuiManager::Get().welcomeScreen.open = false;
    ImGuiHeadless gui;
    const auto draw = [] { TopBar::Show(); };
    gui.Frames(2, draw);
    const std::string bar = "##MainMenuBar";
    const std::string menu = ImGuiHeadless::MenuWindowName();

    ASSERT_TRUE(gui.ClickItem(bar, "File", draw));
    ASSERT_TRUE(gui.ClickItem(menu, ICON_CI_SCREEN_FULL " New Scene", draw));
    gui.Frames(2, draw);
    EXPECT_TRUE(Corvantis::GUI::SceneDialogs::NewScene().open);
    EXPECT_TRUE(gui.ClickItem(Corvantis::GUI::NewSceneDialog::Title, "Cancel", draw));
    gui.Frames(2, draw);
    EXPECT_FALSE(Corvantis::GUI::SceneDialogs::NewScene().open);

    ASSERT_TRUE(gui.ClickItem(bar, "File", draw));
    ASSERT_TRUE(gui.ClickItem(menu, ICON_CI_OPEN_PREVIEW " Open Scene", draw));
    gui.Frames(2, draw);
    EXPECT_TRUE(gui.FindItem(Corvantis::GUI::OpenSceneDialog::Title, "Main"));
    EXPECT_TRUE(gui.ClickItem(Corvantis::GUI::OpenSceneDialog::Title, "Cancel", draw));
    gui.Frames(2, draw);

    ASSERT_TRUE(gui.ClickItem(bar, "Window", draw));
    ASSERT_TRUE(gui.ClickItem(menu, ICON_CI_BLANK " Workspaces", draw));
    for (const char* item :
         {"Save Current Workspace", "Duplicate Workspace...", "Save Workspace As...", "Save for this Topology",
          "Revert this Topology", "Import Workspace...", "Export Workspace...", "Delete Current Workspace..."})
        EXPECT_TRUE(gui.FindItem(ImGuiHeadless::MenuWindowName(1), item)) << item;
}

TEST(TopBar, PlayControlsDriveThePlayStateAndEditorMode)
{
    SettingsFolder settings;
    LogCapture log;
    Application& application = Application::Get();

    TopBar::Play();
    EXPECT_EQ(application.playState, Playing);
    EXPECT_EQ(application.editorMode, 1);
    TopBar::Pause();
    EXPECT_EQ(application.playState, Paused);
    TopBar::Step();
    EXPECT_EQ(application.playState, SingleStep);
    EXPECT_TRUE(log.Contains("Stepped one frame", spdlog::level::info));
    TopBar::Resume();
    EXPECT_EQ(application.playState, Playing);
    TopBar::Stop();
    EXPECT_EQ(application.playState, Stopped);
    EXPECT_EQ(application.editorMode, 0);
}

namespace fs = std::filesystem;

TEST(TopBar, StopPutsBackTheSceneAsItWasWhenPlayStarted)
{
    const SampleProject sample;
    ASSERT_TRUE(sample.Ok());
    const auto scene = sample.MainScene();
    const std::string firstRoot = scene->GetEntities().front()->name;

    Application& application = Application::Get();
    TopBar::Play();
    ASSERT_EQ(application.playState, Playing);
    // What the running game changes is dropped at Stop.
    scene->GetEntities().front()->name = "Changed while playing";
    scene->GetEntities().pop_back();
    TopBar::Stop();
    EXPECT_EQ(application.playState, Stopped);
    EXPECT_EQ(application.editorMode, 0);
    const auto restored = application.sceneManager.GetActiveScene();
    ASSERT_TRUE(restored);
    EXPECT_NE(restored, scene);
    EXPECT_EQ(restored->GetUUID(), scene->GetUUID());
    EXPECT_EQ(restored->GetEntities().front()->name, firstRoot);
    EXPECT_EQ(restored->GetEntities().size(), scene->GetEntities().size() + 1);
}

TEST(TopBar, PlayDoesNotStartWhenTheSceneCannotBeSaved)
{
    const SampleProject sample;
    ASSERT_TRUE(sample.Ok());
    // A file where the entities folder belongs makes every entity write fail.
    fs::remove_all(sample / "data/entities");
    TempDir::WriteFile(sample / "data/entities", "in the way");

    LogCapture log;
    TopBar::Play();
    EXPECT_EQ(Application::Get().playState, Stopped);
    EXPECT_EQ(Application::Get().editorMode, 0);
    EXPECT_TRUE(log.Contains("before playing; staying in edit mode", spdlog::level::err));
}
