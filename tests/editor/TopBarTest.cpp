#include "editor/TopBar.h"
#include "app/Application.h"
#include "app/config/Recents.h"
#include "scene/SceneManager.h"
#include "scene/SceneSerializer.h"
#include "scene/project/Project.h"
#include "support/LogCapture.h"
#include "support/SettingsFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <spdlog/spdlog.h>

using Corvantis::GUI::TopBar;

TEST(TopBar, AutosaveCountdownText)
{
    EXPECT_EQ(TopBar::FormatCountdown(899.7f), "Autosaving in: 14:59");
    EXPECT_EQ(TopBar::FormatCountdown(900.0f), "Autosaving in: 15:00");
    EXPECT_EQ(TopBar::FormatCountdown(60.0f), "Autosaving in: 1:00");
    EXPECT_EQ(TopBar::FormatCountdown(59.9f), "Autosaving in: 0:59");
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

namespace {
namespace fs = std::filesystem;

// Opens a copy of the bundled sample with its scene "Main" active.
std::shared_ptr<Scene> openSampleScene(const TempDir& copy)
{
    fs::copy(fs::path(CORVANTIS_SOURCE_DIR) / "examples/sample", copy.Path(), fs::copy_options::recursive);
    Application& application = Application::Get();
    if (!application.OpenProject(copy / "project.corvantis"))
        return nullptr;
    const std::string uuid = SceneManager::FindSceneIdByName(copy / "data", "Main");
    auto scene = application.GetProject()->serializer.LoadScene(SceneSerializer::GetScenePath(uuid));
    if (!scene)
        return nullptr;
    application.sceneManager.AddScene(std::make_shared<Scene>(std::move(*scene)));
    application.sceneManager.SetActiveScene(uuid);
    return application.sceneManager.GetActiveScene();
}
} // namespace

TEST(TopBar, StopPutsBackTheSceneAsItWasWhenPlayStarted)
{
    TempDir desktopData, copy;
    setenv("XDG_DATA_HOME", desktopData.Path().c_str(), 1);
    SettingsFolder settings;
    ASSERT_TRUE(Corvantis::Recents::Get().Load(nullptr));
    const auto scene = openSampleScene(copy);
    ASSERT_TRUE(scene);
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
    TempDir desktopData, copy;
    setenv("XDG_DATA_HOME", desktopData.Path().c_str(), 1);
    SettingsFolder settings;
    ASSERT_TRUE(Corvantis::Recents::Get().Load(nullptr));
    ASSERT_TRUE(openSampleScene(copy));
    // A file where the entities folder belongs makes every entity write fail.
    fs::remove_all(copy / "data/entities");
    TempDir::WriteFile(copy / "data/entities", "in the way");

    LogCapture log;
    TopBar::Play();
    EXPECT_EQ(Application::Get().playState, Stopped);
    EXPECT_EQ(Application::Get().editorMode, 0);
    EXPECT_TRUE(log.Contains("before playing; staying in edit mode", spdlog::level::err));
}
