#pragma once

#include "app/EditorStyle.h"
#include "app/Input.h"
#include "app/InputBindings.h"
#include "render/Camera.h"
#include "scene/SceneManager.h"

#include <memory>
#include <string>

#include <spdlog/logger.h>

class GuiLogSink;
struct GLFWwindow;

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
};
