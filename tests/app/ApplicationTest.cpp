#include "app/Application.h"
#include "app/Utils.h"
#include "app/config/EngineConfig.h"
#include "app/gui/dock/DockHost.h"
#include "app/platform/WindowDestroyWatch.h"
#include "editor/Workspaces.h"
#include "support/EditorWindow.h"
#include "support/ImGuiHeadless.h"
#include "support/LogCapture.h"
#include "support/SettingsFolder.h"
#include "support/TempDir.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include <filesystem>
#include <string>

// Last: the X11 headers define macros (None, Status, ...) that clash with ordinary names.
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/X.h>

using Corvantis::GUI::DockHost;

TEST(Application, DefaultSceneIsActiveAndCameraIsBuilt)
{
    Application& application = Application::Get();
    application.CreateDefaultScene();
    const auto active = application.sceneManager.GetActiveScene();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->GetName(), "Default");
    EXPECT_TRUE(Utils::IsUUID(active->GetUUID()));
    ASSERT_NE(application.camera, nullptr);
    EXPECT_EQ(application.camera->GetZoom(), 0.01f);
    EXPECT_EQ(application.camera->viewportWidth, 1920.0f);
    EXPECT_EQ(application.camera->viewportHeight, 1080.0f);
}

// Layout files are read by the editor itself: an empty file (which the GUI
// library's own reader reads past), a FIFO or a folder loads nothing and never
// blocks; a layout file loads as written.
TEST(Application, LayoutFilesLoadOnlyWhenTheyAreRegularAndHoldSomething)
{
    TempDir folder;
    TempDir::WriteFile(folder / "empty.ini", "");
    ASSERT_EQ(mkfifo((folder / "fifo.ini").c_str(), 0600), 0);
    std::filesystem::create_directory(folder / "folder.ini");
    for (const char* name : {"empty.ini", "fifo.ini", "folder.ini", "missing.ini"}) {
        SCOPED_TRACE(name);
        ImGuiHeadless gui;
        DockHost::Get();
        LogCapture log;
        Application::LoadLayoutFile((folder / name).string());
        gui.Frames(2, [] {});
        EXPECT_TRUE(DockHost::Get().Layout().Roots().empty());
        EXPECT_EQ(log.Contains("not loaded", LogCapture::Warning),
                  std::string(name) == "fifo.ini" || std::string(name) == "folder.ini");
    }

    TempDir::WriteFile(folder / "layout.ini",
                       "[Dock][Layout]\n"
                       "Node=0x00000010 Parent=0x00000000 Slot=0 Pos=10,20 Size=300,200\n"
                       "Window=0x00000010 Console\n");
    ImGuiHeadless gui;
    DockHost::Get();
    Application::LoadLayoutFile((folder / "layout.ini").string());
    EXPECT_EQ(DockHost::Get().WindowNode("Console"), 0x10u);
}

// A context the driver cannot make leaves no window and says so, in the words and
// on the stream of the start-up diagnostics.
TEST(Application, AWindowThatCannotBeMadeIsReportedOnStandardOutput)
{
    SettingsFolder settings;
    ASSERT_TRUE(Corvantis::EngineConfig::Get().Load(nullptr));
    Corvantis::EngineConfig::GetData().interface.graphicsVersion = "9.9";
    Application& application = Application::Get();
    LogCapture log;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(application.CreateMainWindow());
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    Corvantis::EngineConfig::GetData().interface.graphicsVersion = "4.3";
    if (out.find("GLFW Initialised") == std::string::npos)
        GTEST_SKIP() << "no display: " << err;
    EXPECT_EQ(out, "GLFW Initialised\nFailed to create GLFW window\n");
    EXPECT_EQ(err, "");
    EXPECT_EQ(application.GetWindow(), nullptr);
    // The windowing library's own reason goes to the log.
    EXPECT_TRUE(log.Contains("GLFW error", LogCapture::Error));
}

// A main window that another program destroyed has no placement left to keep, but
// the rest of the settings is saved as at any quit: what the Preferences fields
// changed in place, or an audio device chosen, lives in memory only until then.
TEST(Application, AWindowDestroyedFromOutsideKeepsTheSettingsButNotThePlacement)
{
    SettingsFolder settings;
    ASSERT_TRUE(Corvantis::EngineConfig::Get().Load(nullptr));
    EditorWindow window;
    if (!window.Ok())
        GTEST_SKIP() << "no display";
    window.Frames(1);
    auto& data = Corvantis::EngineConfig::GetData();
    data.audioOutputDevice = "Chosen in this session";
    data.windowPos.x = 4321;
    data.windowPos.width = 777;

    // What the X server answers about a window that is gone tells the watch.
    Application& application = Application::Get();
    Corvantis::Platform::WindowDestroyWatch::NoteError(glfwGetX11Window(application.GetWindow()), BadWindow);
    ASSERT_TRUE(Corvantis::Platform::WindowDestroyWatch::Destroyed());
    window.Quit();

    const auto saved = nlohmann::json::parse(TempDir::ReadFile(settings / "settings.json"));
    EXPECT_EQ(saved["audioOutputDevice"], "Chosen in this session");
    EXPECT_EQ(saved["windowPos"]["x"], 4321);
    EXPECT_EQ(saved["windowPos"]["width"], 777);
    EXPECT_FALSE(Corvantis::Platform::WindowDestroyWatch::Destroyed()) << "the watch ends with the window";
}

namespace {
const std::filesystem::path ShippedLayout = std::filesystem::path(CORVANTIS_SOURCE_DIR) / "res/config/Default.ini";
}

TEST(Application, FirstStartSeedsTheNewWorkspacesFolderWithTheShippedLayout)
{
    SettingsFolder settings;
    Application& application = Application::Get();
    application.Init();
    const auto copied = settings / "workspaces" / "Default.ini";
    ASSERT_TRUE(std::filesystem::exists(copied));
    EXPECT_EQ(TempDir::ReadFile(copied), TempDir::ReadFile(ShippedLayout));
    EXPECT_FALSE(application.defaultLayoutMissing);
    EXPECT_EQ(Workspaces::requestedWorkspacePath, copied.string());
}

TEST(Application, ALaterStartWithoutDefaultLayoutLeavesTheFolderAsItIs)
{
    SettingsFolder settings;
    std::filesystem::create_directories(settings / "workspaces");
    TempDir::WriteFile(settings / "workspaces" / "Work.ini", "");
    Application& application = Application::Get();
    application.Init();
    EXPECT_FALSE(std::filesystem::exists(settings / "workspaces" / "Default.ini"));
    // The log windows are docked together instead, in the first frame.
    EXPECT_TRUE(application.defaultLayoutMissing);
}
