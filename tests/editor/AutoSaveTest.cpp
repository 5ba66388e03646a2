/*
 * Tests the editor's autosave, which is driven from the frame timing. Outside play, the countdown
 * writes the active scene and the project file. It records the local time of the last success or
 * failure in the application's lastAutosave record and opens a small notice in the bottom-right
 * corner, which closes once its stamp is older than AutoSave::VisibleNanoseconds. Each test moves
 * the shared Application's timing forward by hand instead of waiting. It then reads the sample
 * project's files back from disk and draws the notice in a headless ImGui context to check its
 * text, place and size.
 */
#include "editor/AutoSave.h"
#include "app/Application.h"
#include "editor/EditorUI.h"
#include "scene/SceneSerializer.h"
#include "scene/project/Project.h"
#include "support/DrawnText.h"
#include "support/ImGuiHeadless.h"
#include "support/LogCapture.h"
#include "support/ProjectFolder.h"
#include "support/SampleProject.h"
#include "support/SettingsFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace fs = std::filesystem;
using Corvantis::GUI::AutoSave;

namespace {
// The notice window is looked up by this title in every headless frame, and DrawnText collects
// only what is drawn under it.
constexpr const char* NoticeTitle = AutoSave::Title;

// Runs the countdown through a whole interval outside play.
void runCountdown(Application& application)
{
    // Starts from the last frame time, so repeated calls in one test each cover a fresh interval.
    // The second update lands 900.5 s after the start, past the point the next test shows is
    // enough (899 s is not).
    const double start = application.timing.lastTime;
    application.timing.Update(start + 450.0, false);
    application.timing.Update(start + 900.5, false);
}

// The scene's file and every entity file, as they are on disk.
std::string sceneOnDisk(const SampleProject& sample, const Scene& scene)
{
    // The scene file and all entity files are joined, so a change written to either kind of file
    // makes the text differ from an earlier read.
    std::string text = TempDir::ReadFile(sample / SceneSerializer::GetScenePath(scene.GetUUID()));
    for (const auto& entry : fs::directory_iterator(sample / "data/entities"))
        text += TempDir::ReadFile(entry.path());
    return text;
}

// The layout std::ctime uses: three-letter weekday and month, the day padded to two characters
// with a space, hh:mm:ss, a four-digit year and a closing newline.
const std::regex LocalTime(R"([A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\d \d\d:\d\d:\d\d \d{4}\n)");
} // namespace

TEST(AutoSave, FiveSecondsIncludedCountAsVisible)
{
    // The bound is inclusive: a stamp exactly VisibleNanoseconds old still counts as visible, and
    // one nanosecond older does not.
    EXPECT_TRUE(AutoSave::IsWithinTime(1'000, 1'000 + AutoSave::VisibleNanoseconds));
    EXPECT_FALSE(AutoSave::IsWithinTime(1'000, 1'001 + AutoSave::VisibleNanoseconds));
    // The initial stamp of 0 lies far in the past of the steady clock.
    EXPECT_FALSE(AutoSave::IsWithinTime(0, 60'000'000'000));
}

TEST(AutoSave, NoticeAppearsAfterTheCountdownAndClosesAfterItsTime)
{
    SettingsFolder settings;
    ProjectFolder project;
    Application& application = Application::Get();
    ImGuiHeadless gui(1280.0f, 800.0f);
    AutoSave& notice = application.editorUI->autoSave;

    // No autosave has run yet, so the notice stays closed and drawing it creates no window.
    gui.Frame([&] { notice.Draw(); });
    EXPECT_EQ(gui.FindWindow(NoticeTitle), nullptr);
    EXPECT_FALSE(application.lastAutosave.text.empty()); // "Not yet" before the first one

    // 900 s of frames outside play reach the notice through the frame timing.
    application.timing.Update(899.0, false);
    EXPECT_FALSE(notice.open);
    // Crossing the interval inside Update both saves and opens the notice, with no Draw call
    // needed, and stamps the text with the local time.
    application.timing.Update(900.5, false);
    EXPECT_TRUE(notice.open);
    EXPECT_TRUE(std::regex_match(application.lastAutosave.text, LocalTime)) << application.lastAutosave.text;

    gui.Frames(2, [&] { notice.Draw(); });
    ImGuiWindow* window = gui.FindWindow(NoticeTitle);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->Active);
    // Anchored to the bottom-right: 245 px in from the right edge and 42 px up from the bottom of
    // the 1280x800 display.
    EXPECT_FLOAT_EQ(window->Pos.x, 1280.0f - 245.0f);
    EXPECT_FLOAT_EQ(window->Pos.y, 800.0f - 42.0f);

    // Ageing the stamp one nanosecond past the visible time, instead of advancing the clock, makes
    // the next Draw close the notice; two frames let ImGui mark the window inactive.
    application.lastAutosave.time -= AutoSave::VisibleNanoseconds + 1;
    gui.Frames(2, [&] { notice.Draw(); });
    EXPECT_FALSE(notice.open);
    EXPECT_FALSE(gui.FindWindow(NoticeTitle)->Active);
}

TEST(AutoSave, WritesTheActiveSceneAndTheProjectFile)
{
    const SampleProject sample;
    ASSERT_TRUE(sample.Ok());
    Application& application = Application::Get();
    const auto scene = sample.MainScene();
    // Taken before the rename, so the comparison shows the autosave wrote the in-memory change.
    const std::string before = sceneOnDisk(sample, *scene);
    scene->GetEntities().front()->name = "Renamed before the autosave";
    // The project file lists the scenes: written again, through the same path as Play.
    fs::remove(sample / "project.corvantis");

    runCountdown(application);
    EXPECT_NE(sceneOnDisk(sample, *scene), before);
    EXPECT_NE(sceneOnDisk(sample, *scene).find("Renamed before the autosave"), std::string::npos);
    // The rewritten project file lists the scene's path again.
    EXPECT_NE(TempDir::ReadFile(sample / "project.corvantis").find(SceneSerializer::GetScenePath(scene->GetUUID())),
              std::string::npos);
    EXPECT_FALSE(application.lastAutosave.failed);
    EXPECT_TRUE(std::regex_match(application.lastAutosave.text, LocalTime)) << application.lastAutosave.text;

    DrawnText shown(NoticeTitle);
    ImGuiHeadless gui;
    gui.Frames(2, [&] { application.editorUI->autoSave.Draw(); });
    // The stored text ends in the newline the LocalTime pattern requires, and the notice shows it
    // without that character.
    const std::string time = application.lastAutosave.text.substr(0, application.lastAutosave.text.size() - 1);
    EXPECT_TRUE(shown.Contains("Autosaved: " + time)) << shown.Text();
}

TEST(AutoSave, AFailureIsShownInsteadOfAutosaved)
{
    const SampleProject sample;
    ASSERT_TRUE(sample.Ok());
    Application& application = Application::Get();
    const auto scene = sample.MainScene();
    const fs::path sceneFile = sample / SceneSerializer::GetScenePath(scene->GetUUID());
    // A folder in the scene file's place: the file cannot be replaced. (Write
    // permissions would not stop a test run by the superuser.)
    fs::remove(sceneFile);
    fs::create_directories(sceneFile / "in the way");
    // Changed, so that the autosave has the scene to write.
    scene->GetEntities().front()->name = "Renamed before the autosave";
    // Kept to show that a failure leaves the last successful time untouched.
    const std::string notYet = application.lastAutosave.text;

    LogCapture log;
    runCountdown(application);
    EXPECT_TRUE(application.lastAutosave.failed);
    EXPECT_EQ(application.lastAutosave.text, notYet);
    // The failure's time goes into failureText, not into text.
    EXPECT_TRUE(std::regex_match(application.lastAutosave.failureText, LocalTime));
    EXPECT_TRUE(log.Contains("Autosave failed", LogCapture::Error));
    EXPECT_TRUE(application.editorUI->autoSave.open);

    DrawnText shown(NoticeTitle);
    ImGuiHeadless gui(1280.0f, 800.0f);
    gui.Frames(2, [&] { application.editorUI->autoSave.Draw(); });
    EXPECT_TRUE(shown.Contains(AutoSave::FailedText)) << shown.Text();
    EXPECT_FALSE(shown.Contains("Autosaved")) << shown.Text();
    // In the same small window in the same corner.
    const ImGuiWindow* window = gui.FindWindow(NoticeTitle);
    ASSERT_NE(window, nullptr);
    EXPECT_FLOAT_EQ(window->Pos.x, 1280.0f - 245.0f);
    EXPECT_FLOAT_EQ(window->Size.x, 235.0f);

    // Once the scene can be written again, the next autosave reports it.
    fs::remove_all(sceneFile);
    runCountdown(application);
    EXPECT_FALSE(application.lastAutosave.failed);
    // A successful autosave replaces the earlier text with a new time.
    EXPECT_NE(application.lastAutosave.text, notYet);
}

TEST(AutoSave, WritesNothingWithoutAProjectOrWhilePlaying)
{
    const SampleProject sample;
    ASSERT_TRUE(sample.Ok());
    Application& application = Application::Get();
    const auto scene = sample.MainScene();
    const std::string before = sceneOnDisk(sample, *scene);
    const std::string notYet = application.lastAutosave.text;
    scene->GetEntities().front()->name = "Changed by the running game";

    // Played (also paused): the scene holds the game's state, not the user's edits.
    application.editorMode = 1;
    application.playState = Paused;
    runCountdown(application);
    EXPECT_EQ(sceneOnDisk(sample, *scene), before);
    application.editorMode = 0;
    application.playState = Stopped;

    // Without a project nothing is written, even though the scene is still changed.
    application.SetProject(nullptr);
    runCountdown(application);
    EXPECT_EQ(sceneOnDisk(sample, *scene), before);

    // Neither skipped case counts as an autosave: the text keeps its earlier value and the notice
    // stays closed.
    EXPECT_EQ(application.lastAutosave.text, notYet);
    EXPECT_FALSE(application.editorUI->autoSave.open);
}

TEST(AutoSave, AnEmptySceneNewToTheProjectIsNotAddedToIt)
{
    const SampleProject sample;
    ASSERT_TRUE(sample.Ok());
    Application& application = Application::Get();
    const std::string projectFile = TempDir::ReadFile(sample / "project.corvantis");
    // A new scene with no entities, held by the scene manager but absent from the project file.
    auto empty = std::make_shared<Scene>("Scratch", "0e7c52a1-9a5e-4c0b-8a36-3f1c9b2d7e11");
    application.sceneManager.AddScene(empty);
    application.sceneManager.SetActiveScene(empty->GetUUID());

    runCountdown(application);
    // Skipping the empty scene still counts as a completed autosave: it is not failed, and the
    // notice opens.
    EXPECT_EQ(TempDir::ReadFile(sample / "project.corvantis"), projectFile);
    EXPECT_FALSE(fs::exists(sample / SceneSerializer::GetScenePath(empty->GetUUID())));
    EXPECT_FALSE(application.lastAutosave.failed);
    EXPECT_TRUE(application.editorUI->autoSave.open);
}
