#include "editor/TopBar.h"
#include "app/Application.h"
#include "app/gui/GuiManager.h"
#include "app/gui/MsgBox.h"
#include "scene/SceneManager.h"
#include "scene/ecs/Transform.h"
#include "scene/project/Project.h"
#include "support/LogCapture.h"
#include "support/SampleProject.h"
#include "support/SettingsFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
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

// A number that is not finite cannot be saved: Play refuses with the reason,
// naming where the number is, in the log and in a message box.
TEST(TopBar, PlaySaysWhichNumberKeepsTheSceneFromBeingSaved)
{
    const SampleProject sample;
    ASSERT_TRUE(sample.Ok());
    const auto scene = sample.MainScene();
    const auto before = TempDir::ReadFile(sample / "data/entities" / (scene->GetEntities().front()->uuid + ".json"));
    auto* transform = scene->GetEntities().front()->GetComponent<Corvantis::ECS::Transform>();
    ASSERT_NE(transform, nullptr);
    transform->position.y = std::numeric_limits<float>::infinity();

    LogCapture log;
    TopBar::Play();
    EXPECT_EQ(Application::Get().playState, Stopped);
    const std::string reason = "the component 'Transform' of the entity '" + scene->GetEntities().front()->name +
        "' holds a number that is not finite (NaN or infinity) under \"pos/y\"";
    EXPECT_TRUE(log.Contains("before playing; staying in edit mode: " + reason, spdlog::level::err));
    const auto& dialogs = GuiManager::Get().dialogs;
    const auto box =
        std::find_if(dialogs.begin(), dialogs.end(), [](const auto& entry) { return entry.title == "Cannot play"; });
    ASSERT_NE(box, dialogs.end());
    const auto* message = dynamic_cast<const Corvantis::GUI::MsgBox*>(box->dialog.get());
    ASSERT_NE(message, nullptr);
    EXPECT_NE(message->message.find(reason), std::string::npos) << message->message;
    GuiManager::Get().dialogs.erase(box);
    EXPECT_EQ(TempDir::ReadFile(sample / "data/entities" / (scene->GetEntities().front()->uuid + ".json")), before);
}
