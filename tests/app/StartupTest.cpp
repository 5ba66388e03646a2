#include "app/Startup.h"
#include "app/Application.h"
#include "app/GuiLogSink.h"
#include "app/gui/GuiManager.h"
#include "app/platform/NativeWindow.h"
#include "scene/SceneManager.h"
#include "support/FreshProcess.h"
#include "support/SettingsFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include <cstdlib>

using Corvantis::Startup;
using Corvantis::StartupOptions;

namespace {

StartupOptions withoutSplash(std::vector<std::string> arguments)
{
    arguments.push_back("--no-splash");
    return StartupOptions::Parse(arguments);
}

// Start-up builds the editor's own logger; what it logged is read back from the
// in-editor sink.
bool logged(const std::string& text, int level)
{
    const auto sink = Application::Get().guiLogSink;
    if (!sink)
        return false;
    for (const LogEntry& entry : sink->GetEntries())
        if (entry.level == level && entry.text.find(text) != std::string::npos)
            return true;
    return false;
}

NativeWindow& splash()
{
    static NativeWindow window("Corvantis Engine Startup", 800, 500);
    return window;
}

} // namespace

TEST(Startup, RelativeProjectPathIsTakenFromTheLaunchFolder)
{
    const auto resolve = [](std::vector<std::string> arguments) {
        return Startup::ResolveProjectPath(StartupOptions::Parse(arguments), "/home/user/games").projectPath;
    };
    EXPECT_EQ(resolve({"--project", "demo/project.corvantis"}), "/home/user/games/demo/project.corvantis");
    EXPECT_EQ(resolve({"--project", "../other/project.corvantis"}), "/home/user/other/project.corvantis");
    EXPECT_EQ(resolve({"--project", "/srv/x/project.corvantis"}), "/srv/x/project.corvantis");
    EXPECT_EQ(resolve({"--project"}), std::nullopt);
}

TEST(Startup, SceneWithoutAnOpenProjectIsLoggedAndStartupGoesOn)
{
    // Start-up runs once per process: it builds the Application and sets up the
    // windowing library.
    RunInFreshProcess([] {
        SettingsFolder settings;
        ASSERT_TRUE(Startup::StartApplication(withoutSplash({"--scene", "Main", "--hidden-tools-pane"}), splash()));
        EXPECT_TRUE(logged("Failed to load scene program argument, scene not found: Main", spdlog::level::err));
        Application& application = Application::Get();
        EXPECT_EQ(application.sceneManager.GetActiveScene()->GetName(), "Default");
        EXPECT_TRUE(application.showDebugMenu);
        EXPECT_EQ(application.title, "Corvantis Engine");
        EXPECT_TRUE(std::filesystem::exists(settings / "settings.json"));
        EXPECT_TRUE(std::filesystem::is_directory(settings / "workspaces"));
        // A first start: the new workspaces folder holds the shipped default layout.
        EXPECT_TRUE(std::filesystem::exists(settings / "workspaces" / "Default.ini"));
        EXPECT_FALSE(application.defaultLayoutMissing);
        ASSERT_NE(application.guiLogSink, nullptr);
        EXPECT_GT(application.guiLogSink->GetCount(), 0u);
    });
}

TEST(Startup, MissingProjectKeepsTheWelcomeScreen)
{
    // Start-up runs once per process: it builds the Application and sets up the
    // windowing library.
    RunInFreshProcess([] {
        SettingsFolder settings;
        TempDir folder;
        const std::string path = (folder / "gone" / "project.corvantis").string();
        ASSERT_TRUE(Startup::StartApplication(withoutSplash({"--project", path}), splash()));
        EXPECT_TRUE(logged("Failed to open project", spdlog::level::err));
        EXPECT_EQ(Application::Get().GetProject(), nullptr);
        EXPECT_TRUE(GuiManager::Get().welcomeScreen.open);
    });
}

TEST(Startup, BrokenSettingsEndStartupAndTheReasonReachesTheLogFile)
{
    // Start-up runs once per process: it builds the Application and sets up the
    // windowing library.
    RunInFreshProcess([] {
        // Without a display the message box goes to standard error and answers at once.
        unsetenv("DISPLAY");
        SettingsFolder settings;
        const std::string broken = "{ \"version\": 1, \"logLevel\": ";
        TempDir::WriteFile(settings / "settings.json", broken);

        EXPECT_FALSE(Startup::StartApplication(withoutSplash({}), splash()));
        EXPECT_EQ(TempDir::ReadFile(settings / "settings.json"), broken);
        const std::string logFile = TempDir::ReadFile(settings / "engine-log.txt");
        EXPECT_NE(logFile.find("Failed to load config file: settings.json"), std::string::npos) << logFile;
    });
}

TEST(Startup, SampleProjectOpensWithItsSceneActive)
{
    // Start-up runs once per process: it builds the Application and sets up the
    // windowing library.
    RunInFreshProcess([] {
        SettingsFolder settings;
        TempDir desktopData;
        setenv("XDG_DATA_HOME", desktopData.Path().c_str(), 1);
        TempDir copy;
        std::filesystem::copy(std::filesystem::path(CORVANTIS_SOURCE_DIR) / "examples/sample", copy.Path(),
                              std::filesystem::copy_options::recursive);
        const std::string project = (copy / "project.corvantis").string();
        ASSERT_TRUE(Startup::StartApplication(withoutSplash({"--project", project, "--scene", "Main"}), splash()));
        const auto active = Application::Get().sceneManager.GetActiveScene();
        ASSERT_NE(active, nullptr);
        EXPECT_EQ(active->GetName(), "Main");
        EXPECT_EQ(active->GetEntities().size(), 7u);
        // Of the seven roots only "Sun" carries a light itself.
        EXPECT_EQ(active->GetLights().size(), 1u);
        EXPECT_FALSE(logged("scene not found", spdlog::level::err));
    });
}

// Start-up's own scene is called "Default": a project scene of that name cannot
// be added beside it, and start-up says so instead of carrying on silently.
TEST(Startup, SceneThatCannotBeMadeActiveIsLogged)
{
    // Start-up runs once per process: it builds the Application and sets up the
    // windowing library.
    RunInFreshProcess([] {
        SettingsFolder settings;
        TempDir desktopData;
        setenv("XDG_DATA_HOME", desktopData.Path().c_str(), 1);
        TempDir copy;
        std::filesystem::copy(std::filesystem::path(CORVANTIS_SOURCE_DIR) / "examples/sample", copy.Path(),
                              std::filesystem::copy_options::recursive);
        const std::string uuid = SceneManager::FindSceneIdByName(copy / "data", "Main");
        ASSERT_FALSE(uuid.empty());
        const auto sceneFile = copy / "data" / (uuid + ".json");
        nlohmann::json scene = nlohmann::json::parse(TempDir::ReadFile(sceneFile));
        scene["name"] = "Default";
        TempDir::WriteFile(sceneFile, scene.dump(4));

        const std::string project = (copy / "project.corvantis").string();
        ASSERT_TRUE(Startup::StartApplication(withoutSplash({"--project", project, "--scene", "Default"}), splash()));
        const auto active = Application::Get().sceneManager.GetActiveScene();
        ASSERT_NE(active, nullptr);
        EXPECT_NE(active->GetUUID(), uuid);
        EXPECT_TRUE(
            logged("Failed to load scene program argument Default: a scene with its name 'Default' or its UUID " +
                       uuid + " is already open, so it cannot be made active",
                   spdlog::level::err));
    });
}
