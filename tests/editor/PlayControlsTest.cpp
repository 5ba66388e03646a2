#include "editor/PlayControls.h"
#include "app/Application.h"
#include "app/gui/GuiManager.h"
#include "app/gui/MsgBox.h"
#include "scene/SceneManager.h"
#include "scene/SceneSerializer.h"
#include "scene/ecs/Transform.h"
#include "scene/project/Project.h"
#include "support/ImGuiHeadless.h"
#include "support/LogCapture.h"
#include "support/SampleProject.h"
#include "support/SettingsFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <filesystem>
#include <limits>

namespace fs = std::filesystem;
using Corvantis::GUI::PlayControls;

namespace {

// The controls on a menu bar, as the main menu bar lays them out.
void controls()
{
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(400.0f, 80.0f));
    ImGui::Begin("Controls", nullptr, ImGuiWindowFlags_MenuBar);
    if (ImGui::BeginMenuBar()) {
        PlayControls::Draw();
        ImGui::EndMenuBar();
    }
    ImGui::End();
}

// The three buttons as drawn: label and whether it takes a click, left to right.
std::vector<std::pair<std::string, bool>> buttons(const ImGuiHeadless& gui)
{
    std::vector<std::pair<std::string, bool>> shown;
    for (const char* label : {"Play", "Stop", "Pause", "Resume", "Step"}) {
        if (const auto enabled = gui.ItemEnabled("Controls", label))
            shown.emplace_back(label, *enabled);
    }
    std::vector<std::string> labels;
    for (const auto& button : shown)
        labels.push_back(button.first);
    const std::vector<std::string> order = gui.LeftToRight("Controls", labels);
    std::sort(shown.begin(), shown.end(), [&](const auto& a, const auto& b) {
        return std::find(order.begin(), order.end(), a.first) < std::find(order.begin(), order.end(), b.first);
    });
    return shown;
}

class PlayControlsTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(sample.Ok()); }
    void TearDown() override
    {
        app.playState = Stopped;
        app.editorMode = 0;
        app.SetProject(nullptr);
        std::erase_if(GuiManager::Get().dialogs, [](const auto& entry) { return entry.title == "Cannot play"; });
    }

    Application& app = Application::Get();
    SampleProject sample;
};

} // namespace

TEST_F(PlayControlsTest, ButtonsOfferWhatEachStateAllows)
{
    using Shown = std::vector<std::pair<std::string, bool>>;
    const struct {
        PlayState state;
        Shown shown;
    } cases[] = {
        {Stopped, {{"Play", true}, {"Pause", false}, {"Step", false}}},
        {Playing, {{"Stop", true}, {"Pause", true}, {"Step", false}}},
        {Paused, {{"Stop", true}, {"Resume", true}, {"Step", true}}},
    };
    ImGuiHeadless gui;
    for (const auto& c : cases) {
        app.playState = c.state;
        gui.Frame(controls);
        EXPECT_EQ(buttons(gui), c.shown) << "state " << c.state;
    }
    // No project, no folder to keep the scene in: Play is not offered.
    app.playState = Stopped;
    app.SetProject(nullptr);
    gui.Frame(controls);
    EXPECT_EQ(buttons(gui), (Shown{{"Play", false}, {"Pause", false}, {"Step", false}}));
}

TEST_F(PlayControlsTest, ClicksMoveThroughThePlayStates)
{
    const struct {
        PlayState from;
        int fromMode;
        const char* button;
        PlayState to;
        int toMode;
    } cases[] = {
        {Stopped, 0, "Play", Playing, 1},   {Playing, 1, "Pause", Paused, 1}, {Paused, 1, "Resume", Playing, 1},
        {Paused, 1, "Step", SingleStep, 1}, {Playing, 1, "Stop", Stopped, 0}, {Paused, 1, "Stop", Stopped, 0},
    };
    ImGuiHeadless gui;
    for (const auto& c : cases) {
        app.playState = c.from;
        app.editorMode = c.fromMode;
        gui.Frame(controls);
        ASSERT_TRUE(gui.ClickItem("Controls", c.button, controls)) << c.button;
        EXPECT_EQ(app.playState, c.to) << c.button << " from " << c.from;
        EXPECT_EQ(app.editorMode, c.toMode) << c.button << " from " << c.from;
    }
}

TEST_F(PlayControlsTest, StepLetsOneFrameRunThenPauses)
{
    LogCapture log;
    PlayControls::Play();
    PlayControls::Pause();
    PlayControls::Step();
    EXPECT_EQ(app.playState, SingleStep);
    EXPECT_TRUE(log.Contains("Stepped one frame", spdlog::level::info));
    Application::SettleSingleStep(app.playState, app.stepLatch); // the frame Step was pressed in
    EXPECT_EQ(app.playState, Playing);
    Application::SettleSingleStep(app.playState, app.stepLatch); // the stepped frame
    EXPECT_EQ(app.playState, Paused);
    EXPECT_EQ(app.editorMode, 1);
}

TEST_F(PlayControlsTest, StopPutsBackTheSceneAsItWasWhenPlayStarted)
{
    const auto scene = sample.MainScene();
    const std::string firstRoot = scene->GetEntities().front()->name;

    PlayControls::Play();
    ASSERT_EQ(app.playState, Playing);
    // What the running game changes is dropped at Stop.
    scene->GetEntities().front()->name = "Changed while playing";
    scene->GetEntities().pop_back();
    PlayControls::Stop();
    EXPECT_EQ(app.playState, Stopped);
    EXPECT_EQ(app.editorMode, 0);
    const auto restored = app.sceneManager.GetActiveScene();
    ASSERT_TRUE(restored);
    EXPECT_NE(restored, scene);
    EXPECT_EQ(restored->GetUUID(), scene->GetUUID());
    EXPECT_EQ(restored->GetEntities().front()->name, firstRoot);
    EXPECT_EQ(restored->GetEntities().size(), scene->GetEntities().size() + 1);
}

TEST_F(PlayControlsTest, StopReturnsToThePlayedSceneEvenWhenAnotherIsActive)
{
    const std::string played = sample.MainScene()->GetUUID();
    PlayControls::Play();
    auto other = std::make_shared<Scene>("Other", "0b7b1f0e-54a1-4c53-9d33-4c3e5a6f0c11");
    app.sceneManager.AddScene(other);
    app.sceneManager.SetActiveScene(other->GetUUID());

    PlayControls::Stop();
    const auto active = app.sceneManager.GetActiveScene();
    ASSERT_TRUE(active);
    EXPECT_EQ(active->GetUUID(), played);
    EXPECT_EQ(active->GetName(), "Main");
    EXPECT_EQ(app.sceneManager.GetScenes().count(other->GetUUID()), 1u);
}

TEST_F(PlayControlsTest, PlayListsTheSceneOnceHoweverOftenItRuns)
{
    const std::string path = SceneSerializer::GetScenePath(sample.MainScene()->GetUUID());
    for (int run = 0; run < 3; ++run) {
        PlayControls::Play();
        PlayControls::Stop();
    }
    const auto& scenes = app.GetProject()->projectFile->data.paths.scenes;
    EXPECT_EQ(std::count(scenes.begin(), scenes.end(), path), 1);
    const std::string written = TempDir::ReadFile(sample / "project.corvantis");
    EXPECT_NE(written.find(path), std::string::npos);
}

TEST_F(PlayControlsTest, PlayDoesNotStartWhenTheDataFolderCannotBeWritten)
{
    // A file where a folder belongs makes every write below it fail.
    for (const char* blocked : {"data/entities", "data"}) {
        SampleProject project;
        ASSERT_TRUE(project.Ok());
        fs::remove_all(project / blocked);
        TempDir::WriteFile(project / blocked, "in the way");
        const auto listed = app.GetProject()->projectFile->data.paths.scenes;

        LogCapture log;
        PlayControls::Play();
        EXPECT_EQ(app.playState, Stopped) << blocked;
        EXPECT_EQ(app.editorMode, 0) << blocked;
        EXPECT_TRUE(log.Contains("before playing; staying in edit mode", spdlog::level::err)) << blocked;
        EXPECT_EQ(app.GetProject()->projectFile->data.paths.scenes, listed) << blocked;
    }
}

TEST_F(PlayControlsTest, PlayWithoutAProjectIsRefused)
{
    app.SetProject(nullptr);
    LogCapture log;
    PlayControls::Play();
    EXPECT_EQ(app.playState, Stopped);
    EXPECT_EQ(app.editorMode, 0);
    EXPECT_TRUE(log.Contains("Play needs an open project", spdlog::level::warn));
}

TEST_F(PlayControlsTest, StopKeepsThePlayedSceneWhenItsFileCannotBeRead)
{
    const auto scene = sample.MainScene();
    PlayControls::Play();
    scene->GetEntities().front()->name = "Changed while playing";
    TempDir::WriteFile(sample / SceneSerializer::GetScenePath(scene->GetUUID()), "{ not json");

    LogCapture log;
    PlayControls::Stop();
    EXPECT_EQ(app.playState, Stopped);
    EXPECT_EQ(app.editorMode, 0);
    EXPECT_EQ(app.sceneManager.GetActiveScene(), scene);
    EXPECT_EQ(scene->GetEntities().front()->name, "Changed while playing");
    EXPECT_TRUE(log.Contains("keeping the played state", spdlog::level::err));
}

// A number that is not finite cannot be saved: Play refuses with the reason,
// naming where the number is, in the log and in a message box.
TEST_F(PlayControlsTest, PlaySaysWhichNumberKeepsTheSceneFromBeingSaved)
{
    const auto scene = sample.MainScene();
    const auto entityFile = sample / "data/entities" / (scene->GetEntities().front()->uuid + ".json");
    const auto before = TempDir::ReadFile(entityFile);
    auto* transform = scene->GetEntities().front()->GetComponent<Corvantis::ECS::Transform>();
    ASSERT_NE(transform, nullptr);
    transform->position.y = std::numeric_limits<float>::infinity();

    LogCapture log;
    PlayControls::Play();
    EXPECT_EQ(app.playState, Stopped);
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
    EXPECT_EQ(TempDir::ReadFile(entityFile), before);
}
