#include "app/Startup.h"

#include "app/Application.h"
#include "app/Fonts.h"
#include "app/Gettext.h"
#include "app/Logging.h"
#include "app/MainWindowHints.h"
#include "app/Paths.h"
#include "app/config/EngineConfig.h"
#include "app/config/Plugins.h"
#include "app/config/Recents.h"
#include "app/gui/GuiManager.h"
#include "app/platform/ChildReaper.h"
#include "app/platform/DriverWarmUp.h"
#include "app/platform/ExecutablePath.h"
#include "app/platform/NativeWindow.h"
#include "app/platform/SafeModeKeys.h"
#include "app/platform/ShutdownSignals.h"
#include "app/platform/Splash.h"
#include "app/platform/XConnectionLoss.h"
#include "app/platform/XErrorLog.h"
#include "app/plugins/PluginManager.h"
#include "scene/project/Project.h"
#include "simulation/audio/AudioDevice.h"

#include <GLFW/glfw3.h>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <system_error>

namespace fs = std::filesystem;
using Corvantis::Platform::ExecutablePath;
using Corvantis::Platform::MessageBoxButtons;
using Corvantis::Platform::MessageBoxIcon;
using Corvantis::Platform::MessageBoxResult;
using Corvantis::Platform::ShutdownSignals;

namespace Corvantis {

namespace {

const NativeWindow* ownerOf(const NativeWindow& splash) { return splash.IsCreated() ? &splash : nullptr; }

void setStatus(const StartupOptions& options, const std::string& text)
{
    if (!options.noSplash)
        Splash::SetStatus(text);
}

} // namespace

StartupOptions Startup::ResolveProjectPath(StartupOptions options, const fs::path& launchFolder)
{
    if (options.projectPath && !options.projectPath->empty() && fs::path(*options.projectPath).is_relative())
        options.projectPath = (launchFolder / *options.projectPath).lexically_normal().string();
    return options;
}

int Startup::Run(int argc, char** argv)
{
    std::error_code error;
    const fs::path launchFolder = fs::current_path(error);
    const fs::path executableFolder = ExecutablePath::GetFolder();
    // "res" and "locale" are read relative to the executable.
    if (!executableFolder.empty())
        fs::current_path(executableFolder, error);
    const StartupOptions options = ResolveProjectPath(StartupOptions::Parse(argc, argv), launchFolder);
    ShutdownSignals::Install();
    // Before the first connection to the display server: an error it reports is
    // logged, and does not end the editor with the user's edits.
    Corvantis::Platform::XErrorLog::Install();
    Corvantis::Platform::XConnectionLoss::Install();

    NativeWindow splash("Corvantis Engine Startup", 800, 500);
    try {
        return runEditor(options, splash);
    } catch (const std::exception& exception) {
        spdlog::critical("The editor stopped on an unexpected error: {}", exception.what());
        showError(ownerOf(splash), std::string("The editor stopped on an unexpected error:\n") + exception.what());
        return 1;
    }
}

int Startup::runEditor(const StartupOptions& options, NativeWindow& splash)
{
    // Up from the start, as the splash needs it anyway: start-up's own questions to
    // the X server (the safe-mode keys) then share its connection. Without a display
    // it stays down, and the main window reports that later.
    glfwInit();
    if (!options.noSplash)
        Splash::Show(splash);
    Workers workers;
    // The OpenGL driver (a good part of making the main window) loads on a worker
    // while start-up reads its files; the splash, when shown, has loaded it already.
    auto warmUp = std::make_unique<Corvantis::Platform::DriverWarmUp>();
    if (!StartApplication(options, splash, &workers))
        return 1;
    Application& application = Application::Get();
    // From here on the editor holds what a user may edit: a lost display stores it
    // as a quit does, as far as that can be done without the display.
    Corvantis::Platform::XConnectionLoss::SetLastWords([&application] { application.Shutdown(); });
    // The interface's parts that need no window, while the driver loads.
    application.PrepareUI();
    warmUp->WaitForDriver();
    if (!options.noSplash)
        splash.Destroy();
    // The main window's context is made on the worker, and readied there with the
    // interface's renderer, while this thread makes the window; nothing on this
    // thread touches the interface until the window takes the context.
    const auto version =
        Application::ParseGraphicsVersion(Corvantis::EngineConfig::GetData().interface.graphicsVersion);
    warmUp->MakeMainContext(version[0], version[1], Corvantis::MainWindowHints::Samples(), [&application, version] {
        return application.ReadyInterfaceRenderer(version[0], version[1]);
    });
    application.HoldDriverWarmUp(std::move(warmUp));
    if (!application.CreateMainWindow()) {
        spdlog::critical("The main window could not be created");
        PluginManager::Get().UnloadAll();
        showError(nullptr,
                  Corvantis::gettext("The main window could not be created. The editor needs OpenGL 4.3 "
                                     "(see the setting \"graphicsVersion\")."));
        return 1;
    }
    // The window and the warm-up's context were made on two threads at once, each
    // setting X error handlers of its own for a while.
    Corvantis::Platform::XErrorLog::Reclaim();
    // A stop asked for during start-up closes the window before any interface is built.
    ShutdownSignals::CloseWindowIfRequested(application.GetWindow());
    runMainLoop(application);
    ShutdownSignals::StopBegun();
    stop(application);
    // A display lost to another thread while the editor stopped: all was stored,
    // but the editor ends as it does after any loss.
    return Corvantis::Platform::XConnectionLoss::Lost() ? 1 : 0;
}

void Startup::runMainLoop(Application& application)
{
    GLFWwindow* window = application.GetWindow();
    while (glfwWindowShouldClose(window) == GLFW_FALSE) {
        application.InitUI();
        // A frame only when the screen would change; otherwise the loop waits.
        while (application.WaitForFrame())
            application.RunFrame();
        application.ShutdownUI();
    }
}

void Startup::stop(Application& application)
{
    // A package database refresh still running stops at git's next progress report.
    GuiManager::Get().packageManager.database.Stop();
    application.Shutdown();
    // Stored: a display lost in the teardown below ends the editor without storing
    // it all again, after the plugins are gone.
    Corvantis::Platform::XConnectionLoss::TakeBackLastWords();
    PluginManager::Get().UnloadAll();
    application.DestroyMainWindow();
    Corvantis::Platform::ChildReaper::Get().Stop();
}

bool Startup::StartApplication(const StartupOptions& options, NativeWindow& splash, Workers* workers)
{
    setStatus(options, "Loading settings...");
    // Without the folder there is no log either: the box says why itself.
    std::string reason;
    if (!Paths::InitConfigDirectory(options.sameDirConfig, &reason)) {
        showError(ownerOf(splash), "Failed to load settings. " + reason);
        return false;
    }
    // Made before the settings are read, at the default level, so that the reason a
    // settings file is refused reaches the log file; the Application keeps it.
    const Logging::EditorLog log = Logging::CreateEditorLog();
    if (!loadSettings(ownerOf(splash)))
        return false;
    Corvantis::Audio::AudioDevice::Open(workers != nullptr ? &workers->audio : nullptr);

    const Corvantis::EngineConfigStruct& settings = Corvantis::EngineConfig::GetData();
    Corvantis::setLanguage(settings.appearance.language.c_str());
    Corvantis::bindtextdomain("corvantis", "locale");
    Corvantis::textdomain("corvantis");
    loadEditorLists();
    // The fonts bake on a worker from here on, while start-up reads its files and
    // makes the main window.
    Fonts::Get().Prepare(settings.appearance.useSystemScaleFactor, settings.appearance.scaleFactor,
                         workers != nullptr ? &workers->fonts : nullptr);

    setStatus(options, Corvantis::gettext("Initialising application..."));
    Application& application = Application::Get(1920, 1080, Corvantis::gettext("Corvantis Engine"));
    application.UseLog(log);
    application.Init();

    const bool safeMode = askSafeMode(ownerOf(splash));
    application.showDebugMenu = options.showDebugMenu;
    if (!safeMode) {
        setStatus(options, Corvantis::gettext("Loading plugins..."));
        PluginManager::Get().LoadAll();
    }
    if (options.projectPath) {
        setStatus(options, Corvantis::gettext("Opening project..."));
        openProject(*options.projectPath);
    }
    if (options.sceneName)
        openScene(*options.sceneName);
    return true;
}

bool Startup::loadSettings(const NativeWindow* owner)
{
    if (Corvantis::EngineConfig::Get().Load(nullptr)) {
        Logging::SetLevel(Corvantis::EngineConfig::GetData().logLevel);
        return true;
    }
    spdlog::default_logger()->flush();
    NativeWindow::ShowMessageBox(owner, "Failed to load settings. See log for details.", "Corvantis Engine",
                                 MessageBoxIcon::Error, MessageBoxButtons::Ok);
    return false;
}

void Startup::loadEditorLists()
{
    if (!Corvantis::Recents::Get().Load(nullptr))
        Corvantis::Recents::Get().Recreate();
    if (!Corvantis::Plugins::Get().Load(nullptr))
        Corvantis::Plugins::Get().Recreate();
}

bool Startup::askSafeMode(const NativeWindow* owner)
{
    if (!IsSafeModeKeyHeld())
        return false;
    std::fputs("Key down", stdout);
    std::fflush(stdout);
    return NativeWindow::ShowMessageBox(owner, Corvantis::gettext("Would you like to enable safe mode?"),
                                        Corvantis::gettext("Corvantis Engine"), MessageBoxIcon::Information,
                                        MessageBoxButtons::YesNo) == MessageBoxResult::Yes;
}

void Startup::openProject(const std::string& path)
{
    GuiManager& manager = GuiManager::Get();
    if (Application::Get().OpenProject(path, &manager.configErrorDialog))
        manager.welcomeScreen.open = false;
}

void Startup::openScene(const std::string& name)
{
    Application& application = Application::Get();
    const auto project = application.GetProject();
    const std::string uuid = project ? SceneManager::FindSceneIdByName(project->root / "data", name) : "";
    if (uuid.empty()) {
        spdlog::error("Failed to load scene program argument, scene not found: {}", name);
        return;
    }
    // A scene file that cannot be read is reported by the reader; the scene
    // "Default" stays active then.
    auto scene = project->serializer.LoadScene(SceneSerializer::GetScenePath(uuid));
    if (!scene)
        return;
    // The scene manager holds no two scenes of one name or UUID, and refuses
    // without a word: start-up's own scene "Default" takes that name.
    const std::string sceneName = scene->GetName();
    if (!application.sceneManager.AddScene(std::make_shared<Scene>(std::move(*scene)))) {
        spdlog::error("Failed to load scene program argument {}: a scene with its name '{}' or its UUID {} is already "
                      "open, so it cannot be made active",
                      name, sceneName, uuid);
        return;
    }
    application.sceneManager.SetActiveScene(uuid);
}

void Startup::showError(const NativeWindow* owner, const std::string& text)
{
    NativeWindow::ShowMessageBox(owner, text, "Corvantis Engine", MessageBoxIcon::Error, MessageBoxButtons::Ok);
}

} // namespace Corvantis
