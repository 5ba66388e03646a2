/*
 * Tests the editor's play controls against a copied sample project. It checks which buttons each
 * play state shows, how clicks and direct calls move app.playState and app.editorMode, and that
 * Play saves the scene first and refuses when it cannot. It also checks that Stop reads the saved
 * scene back. The controls are drawn on a menu bar in a headless GUI or in a full editor window.
 * State lives on the Application singleton, so TearDown resets it to Stopped, mode 0, no project
 * and no "Cannot play" dialog.
 */
#include "editor/PlayControls.h"
#include "app/Application.h"
#include "app/UIHooks.h"
#include "app/gui/GuiManager.h"
#include "app/gui/MsgBox.h"
#include "editor/EditView.h"
#include "editor/EditorUI.h"
#include "editor/Hierarchy.h"
#include "scene/SceneManager.h"
#include "scene/SceneSerializer.h"
#include "scene/ecs/Transform.h"
#include "scene/project/Project.h"
#include "simulation/components/Rigidbody2D.h"
#include "support/EditorPanes.h"
#include "support/EditorWindow.h"
#include "support/GlContext.h"
#include "support/ImGuiHeadless.h"
#include "support/LogCapture.h"
#include "support/SampleProject.h"
#include "support/SettingsFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <limits>
#include <set>
#include <utility>

namespace fs = std::filesystem;
using Corvantis::GUI::PlayControls;

namespace {

// The controls on a menu bar, as the main menu bar lays them out.
void controls()
{
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(400.0f, 80.0f));
    ImGui::Begin("Controls", nullptr, ImGuiWindowFlags_MenuBar);
    // BeginMenuBar returns false when the bar is not drawn, and EndMenuBar must then not be
    // called.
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
    // ItemEnabled gives no value for a label that was not drawn this frame, so only the buttons
    // present are kept, each with whether it takes a click.
    for (const char* label : {"Play", "Stop", "Pause", "Resume", "Step"}) {
        if (const auto enabled = gui.ItemEnabled("Controls", label))
            shown.emplace_back(label, *enabled);
    }
    std::vector<std::string> labels;
    for (const auto& button : shown)
        labels.push_back(button.first);
    const std::vector<std::string> order = gui.LeftToRight("Controls", labels);
    // Compares positions in the left-to-right order. A label absent from that order gets the end
    // iterator and sorts last.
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
        // A refused Play leaves a message box with this title in the shared GuiManager. Removing
        // it here keeps a later test's lookup from finding a stale box.
        std::erase_if(GuiManager::Get().dialogs, [](const auto& entry) { return entry.title == "Cannot play"; });
    }

    Application& app = Application::Get();
    SampleProject sample;
};

} // namespace

TEST_F(PlayControlsTest, ButtonsOfferWhatEachStateAllows)
{
    using Shown = std::vector<std::pair<std::string, bool>>;
    // Three buttons show in every state: Play or Stop first, Pause or Resume in the middle, and
    // Step last, which takes a click only while paused.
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

// Each click from the state it is offered in. Stop reselects the entity selected
// before it, by UUID in the scene read back, when that was a root entity; a child
// is not selected again.
TEST_F(PlayControlsTest, ClicksMoveThroughThePlayStates)
{
    // Rows run in order and build on each other. State and mode are set directly, but Stop reads
    // back the scene that Play saved, so each Stop row comes after a row that clicked Play.
    const struct {
        PlayState from;
        int fromMode;
        const char* button;
        PlayState to;
        int toMode;
        const char* selected = nullptr;
        const char* reselected = nullptr;
    } cases[] = {
        {Stopped, 0, "Play", Playing, 1},
        {Playing, 1, "Pause", Paused, 1},
        {Paused, 1, "Resume", Playing, 1},
        {Paused, 1, "Step", SingleStep, 1},
        {Playing, 1, "Stop", Stopped, 0, "Sun", "Sun"},
        {Stopped, 0, "Play", Playing, 1},
        {Paused, 1, "Stop", Stopped, 0, "Player Light"},
    };
    // The selection lives in the edit view (which draws through GL) and the hierarchy.
    GlContext gl;
    ASSERT_TRUE(gl.Ok()) << gl.Error();
    // The edit view's target and the hierarchy's selection both hold the selected entity as weak
    // references, which are read back through lock().
    app.editView = std::make_unique<EditView>();
    Hierarchy& hierarchy = app.editorUI->hierarchy;
    ImGuiHeadless gui;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " from " + std::to_string(c.from));
        app.playState = c.from;
        app.editorMode = c.fromMode;
        if (c.selected != nullptr) {
            const auto entity = EditorPanes::FindIn(app.sceneManager.GetActiveScene()->GetEntities(), c.selected);
            ASSERT_TRUE(entity);
            // The selection is set in both places before the click, so Stop has something to carry
            // over.
            hierarchy.selection = {entity};
            app.editView->target = entity;
        }
        gui.Frame(controls);
        // ClickItem draws the frames the click needs itself, so the state is checked straight
        // after it.
        ASSERT_TRUE(gui.ClickItem("Controls", c.button, controls));
        EXPECT_EQ(app.playState, c.to);
        EXPECT_EQ(app.editorMode, c.toMode);
        if (c.selected == nullptr)
            continue;
        const auto selected = app.editView->target.lock();
        if (c.reselected == nullptr) {
            // An entity that is not reselected leaves the edit view without a target and the
            // hierarchy selection empty.
            EXPECT_FALSE(selected);
            EXPECT_TRUE(hierarchy.selection.empty());
            continue;
        }
        ASSERT_TRUE(selected);
        EXPECT_EQ(selected->name, c.reselected);
        const auto& roots = app.sceneManager.GetActiveScene()->GetEntities();
        // The reselected entity must be one of the roots of the scene Stop read back, not the
        // object selected before, which Stop has replaced.
        EXPECT_NE(std::find(roots.begin(), roots.end(), selected), roots.end()) << "an entity of the scene read back";
        ASSERT_EQ(hierarchy.selection.size(), 1u);
        EXPECT_EQ(hierarchy.selection.front().lock(), selected);
        // The details pane must point at the same entity.
        EXPECT_EQ(app.editorUI->details.GetTarget(), selected);
    }
    app.editView.reset();
}

// Step pressed in one frame, while the interface is drawn as a click on the button
// would be: the next frame runs as Playing, its physics step included, and the
// state is Paused after it. A Stop pressed in that stepped frame stands.
TEST_F(PlayControlsTest, StepRunsExactlyTheNextFrameAsPlaying)
{
    EditorWindow window;
    ASSERT_TRUE(window.Ok());
    std::function<void()> press;
    // The pre-draw hook on the hierarchy runs the pending press while the interface is drawn,
    // which is when a real click would act. std::exchange clears it so it runs only once.
    UIHooks::RegisterPreDrawHook(Hierarchy::Title, [&press] {
        if (press)
            std::exchange(press, nullptr)();
    });
    const auto frameWith = [&](std::function<void()> action) {
        press = std::move(action);
        window.Frames(1);
        // A press still pending means the hierarchy was not drawn in that frame and the action
        // never ran.
        EXPECT_FALSE(press) << "the interface was not drawn";
    };
    // Drawn once, the bodies have their mass; none has moved while stopped.
    window.Frames(2);
    // Called directly with no frame between, so the test starts from Paused with the scene already
    // saved.
    PlayControls::Play();
    PlayControls::Pause();
    const auto gem = EditorPanes::FindIn(app.sceneManager.GetActiveScene()->GetEntities(), "Gem");
    ASSERT_TRUE(gem);
    const auto* body = gem->GetComponent<Corvantis::ECS::Rigidbody2D>();
    ASSERT_NE(body, nullptr);
    const glm::vec3 start = gem->GetPosition();
    ASSERT_EQ(body->velocity, glm::vec2(0.0f));

    LogCapture log;
    frameWith(PlayControls::Step);
    EXPECT_TRUE(log.Contains("Stepped one frame", LogCapture::Info));
    // Step only schedules: the frame it was pressed in does not move the body.
    EXPECT_EQ(app.playState, Playing) << "the next frame is the one to run";
    EXPECT_EQ(gem->GetPosition(), start);
    // This frame runs as Playing, physics included, and ends in Paused. From rest, one step gives
    // a velocity of fixed step times gravity; for example, a step of 0.02 and gravity of -10 give
    // -0.2.
    window.Frames(1);
    EXPECT_EQ(app.playState, Paused);
    // One fixed step from rest, in the air.
    EXPECT_EQ(body->velocity.y, app.timing.GetFixedStep() * body->gravity);
    const glm::vec3 stepped = gem->GetPosition();
    EXPECT_NE(stepped, start);
    // Back in Paused, further frames leave the body where the stepped frame put it.
    window.Frames(2);
    EXPECT_EQ(app.playState, Paused);
    EXPECT_EQ(gem->GetPosition(), stepped);

    frameWith(PlayControls::Step);
    // A Stop pressed during the stepped frame must win over the return to Paused that Step would
    // make after it.
    frameWith(PlayControls::Stop);
    EXPECT_EQ(app.playState, Stopped);
    EXPECT_EQ(app.editorMode, 0);
    // One more frame shows that nothing switches back to Paused.
    window.Frames(1);
    EXPECT_EQ(app.playState, Stopped);
}

// The bundled sample holds exactly what the editor writes for it: played, stopped
// and closed, a copy is byte for byte the shipped files.
TEST_F(PlayControlsTest, PlayingAndClosingLeaveTheSampleAsShipped)
{
    // The shipped sample in the source tree, compared with the fixture's copy, so any file the
    // editor rewrites must come out byte for byte equal.
    const auto shipped = TempDir::Snapshot(fs::path(CORVANTIS_SOURCE_DIR) / "examples/sample");
    EditorWindow window;
    ASSERT_TRUE(window.Ok());
    window.Frames(2);
    PlayControls::Play();
    window.Frames(10);
    PlayControls::Stop();
    window.Frames(2);
    EXPECT_EQ(TempDir::Differences(shipped, TempDir::Snapshot(sample.Path())), std::set<std::string>{});
    // Checked again after quitting, so writes made on closing are covered too.
    window.Quit();
    EXPECT_EQ(TempDir::Differences(shipped, TempDir::Snapshot(sample.Path())), std::set<std::string>{});
}

TEST_F(PlayControlsTest, StopPutsBackTheSceneAsItWasWhenPlayStarted)
{
    const auto scene = sample.MainScene();
    // The first root's name before Play, to compare with after Stop.
    const std::string firstRoot = scene->GetEntities().front()->name;

    PlayControls::Play();
    ASSERT_EQ(app.playState, Playing);
    // What the running game changes is dropped at Stop.
    scene->GetEntities().front()->name = "Changed while playing";
    // Drops the last root in the running scene; Stop must bring it back.
    scene->GetEntities().pop_back();
    PlayControls::Stop();
    EXPECT_EQ(app.playState, Stopped);
    EXPECT_EQ(app.editorMode, 0);
    const auto restored = app.sceneManager.GetActiveScene();
    ASSERT_TRUE(restored);
    // Stop replaces the scene object with one read from the saved file under the same UUID.
    EXPECT_NE(restored, scene);
    EXPECT_EQ(restored->GetUUID(), scene->GetUUID());
    EXPECT_EQ(restored->GetEntities().front()->name, firstRoot);
    // The restored scene has the one entity the running scene lost, so its size is the changed
    // size plus one.
    EXPECT_EQ(restored->GetEntities().size(), scene->GetEntities().size() + 1);
}

TEST_F(PlayControlsTest, StopReturnsToThePlayedSceneEvenWhenAnotherIsActive)
{
    const std::string played = sample.MainScene()->GetUUID();
    PlayControls::Play();
    // A second scene made active during play. Stop must still restore the played scene by its UUID
    // and leave this one registered.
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
    // The path the scene is saved under, which is the entry Play adds to the project's scene list.
    const std::string path = SceneSerializer::GetScenePath(sample.MainScene()->GetUUID());
    for (int run = 0; run < 3; ++run) {
        PlayControls::Play();
        PlayControls::Stop();
    }
    const auto& scenes = app.GetProject()->projectFile->data.paths.scenes;
    // Three rounds must not add duplicates, and the written project file must hold the path as
    // well.
    EXPECT_EQ(std::count(scenes.begin(), scenes.end(), path), 1);
    const std::string written = TempDir::ReadFile(sample / "project.corvantis");
    EXPECT_NE(written.find(path), std::string::npos);
}

TEST_F(PlayControlsTest, PlayDoesNotStartWhenTheDataFolderCannotBeWritten)
{
    // A file where a folder belongs makes every write below it fail.
    for (const char* blocked : {"data/entities", "data"}) {
        // Each round uses a fresh copy in which a file replaces first data/entities and then data
        // itself.
        SampleProject project;
        ASSERT_TRUE(project.Ok());
        fs::remove_all(project / blocked);
        TempDir::WriteFile(project / blocked, "in the way");
        // A copy of the scene list taken before Play, to check that a failed Play adds nothing to
        // it.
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
    // Overwrites the saved scene with text that is not JSON, so reading it back at Stop fails.
    TempDir::WriteFile(sample / SceneSerializer::GetScenePath(scene->GetUUID()), "{ not json");

    LogCapture log;
    PlayControls::Stop();
    EXPECT_EQ(app.playState, Stopped);
    EXPECT_EQ(app.editorMode, 0);
    // On a failed read, Stop still ends play but keeps the running scene object with its changes.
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
    // The entity's saved file before Play, to check that a refused Play leaves it unchanged.
    const auto before = TempDir::ReadFile(entityFile);
    auto* transform = scene->GetEntities().front()->GetComponent<Corvantis::ECS::Transform>();
    ASSERT_NE(transform, nullptr);
    // Infinity in the first root's Transform y position is what the save must reject.
    transform->position.y = std::numeric_limits<float>::infinity();

    LogCapture log;
    PlayControls::Play();
    EXPECT_EQ(app.playState, Stopped);
    // The reason names the component, the entity and the key path in the saved form: "pos/y" for
    // position.y.
    const std::string reason = "the component 'Transform' of the entity '" + scene->GetEntities().front()->name +
        "' holds a number that is not finite (NaN or infinity) under \"pos/y\"";
    EXPECT_TRUE(log.Contains("before playing; staying in edit mode: " + reason, spdlog::level::err));
    const auto& dialogs = GuiManager::Get().dialogs;
    const auto box =
        std::find_if(dialogs.begin(), dialogs.end(), [](const auto& entry) { return entry.title == "Cannot play"; });
    ASSERT_NE(box, dialogs.end());
    // The dialog is a MsgBox, and its text must contain the same reason as the log.
    const auto* message = dynamic_cast<const Corvantis::GUI::MsgBox*>(box->dialog.get());
    ASSERT_NE(message, nullptr);
    EXPECT_NE(message->message.find(reason), std::string::npos) << message->message;
    EXPECT_EQ(TempDir::ReadFile(entityFile), before);
}
