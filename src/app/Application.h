#pragma once

#include "app/EditorStyle.h"
#include "app/Input.h"
#include "app/InputBindings.h"
#include "render/Camera.h"
#include "scene/SceneManager.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include <spdlog/logger.h>

class GuiLogSink;
struct GLFWwindow;

namespace Corvantis::GUI {
class ConfigErrorDialog;
}
namespace Corvantis::Project {
class Project;
}

enum PlayState : int { Playing = 0, Stopped = 1, Paused = 2, SingleStep = 3 };

// The process-wide editor object: owns the main window, the editor interface, the
// scene manager, the camera, timing, physics, the logger and the open project.
class Application {
public:
    // The one instance, built by the first call; later arguments are ignored.
    static Application& Get(int width = 1920, int height = 1080, const std::string& title = "Engine");

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Builds the console, log-file and in-editor sinks and the default logger.
    void InitLogging();

    GLFWwindow* GetWindow() const { return window; }

    // Opens the project whose project file is `path` and makes it the open project:
    // reads the project, settings and packages files, records it among the recent
    // projects, then reads the asset registry or builds it by scanning "assets".
    // A project file that is missing, unreadable (reported in `dialog` when given,
    // else in the log) or names paths outside its folder opens nothing and changes
    // nothing. After the project became current, a registry that cannot be read or
    // created still makes the result false, with the project open.
    bool OpenProject(const std::filesystem::path& path, Corvantis::GUI::ConfigErrorDialog* dialog = nullptr);

    // Makes the project current (null closes it), empties the asset table and
    // titles the main window after it. Main thread only; the previous project
    // lives on for as long as a reader still holds it.
    void SetProject(std::shared_ptr<Corvantis::Project::Project> newProject);

    // The open project, or null. Safe from any thread: keep the pointer for as
    // long as the project is read.
    std::shared_ptr<Corvantis::Project::Project> GetProject() const;

    // Adds the scene "Default" with a new UUID and makes it the active scene.
    void CreateDefaultScene();

    PlayState playState = Stopped;
    int editorMode = 0;
    std::shared_ptr<GuiLogSink> guiLogSink;
    bool showDebugMenu = false;
    const std::string commitId;
    bool stepLatch = false;
    int glMajor = 0;
    int glMinor = 0;
    GLFWwindow* window = nullptr;
    int width = 1920;
    int height = 1080;
    std::string title;
    bool firstFrame = true;
    int logFileSizeMiB = 16;
    int logFileCount = 3;
    std::shared_ptr<spdlog::logger> logger;
    bool restartRequested = false;
    Input* input = &Input::Get();
    InputBindings inputBindings{input};
    SceneManager sceneManager;
    std::unique_ptr<Camera> camera;
    EditorStyle style;

private:
    Application(int width, int height, std::string title);

    mutable std::mutex projectMutex;
    std::shared_ptr<Corvantis::Project::Project> project;
};
