#pragma once

#include "app/EditorStyle.h"
#include "app/FramePacer.h"
#include "app/Input.h"
#include "app/InputBindings.h"
#include "app/Logging.h"
#include "app/Timing.h"
#include "app/config/EngineConfigStruct.h"
#include "app/platform/BackBufferSize.h"
#include "render/Camera.h"
#include "render/PartialUiRenderer.h"
#include "scene/SceneManager.h"
#include "simulation/physics/PhysicsEngine2D.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include <imgui.h>
#include <spdlog/logger.h>

class EditView;
class EditorUI;
class GameView;
class GuiLogSink;
class MultiSampledFramebuffer;
struct GLFWwindow;

namespace Corvantis::Platform {
class DriverWarmUp;
}
namespace Corvantis::GUI {
class ConfigErrorDialog;
}
namespace Corvantis::Project {
class Project;
}

enum PlayState : int { Playing = 0, Stopped = 1, Paused = 2, SingleStep = 3 };

// How the last autosaves went: the local-time text of the last one that wrote
// everything (for the user), and the steady-clock reading in nanoseconds of the
// last notice (for the notice's own timing). When the latest autosave failed,
// failed is set and failureText holds its local time.
struct AutosaveStatus {
    std::string text;
    std::int64_t time = 0;
    bool failed = false;
    std::string failureText;
};

// The process-wide editor object: owns the main window, the editor interface, the
// scene manager, the camera, timing, physics, the logger and the open project.
class Application {
public:
    static constexpr int DefaultWidth = 1920;
    static constexpr int DefaultHeight = 1080;
    static constexpr const char* DefaultTitle = "Engine";

    // The one instance, built by the first call; later arguments are ignored.
    static Application& Get(int width = DefaultWidth, int height = DefaultHeight,
                            const std::string& title = DefaultTitle);
    // For tests: puts the one instance back as a new process makes it (through Get
    // with its default arguments), its main window destroyed first; nothing when
    // none was made yet.
    static void ResetForTesting();

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    ~Application();

    // Everything that needs the loaded settings: logging, the default scene, the
    // component index and favourites, the workspaces folder and the first layout.
    void Init();

    // Builds the editor's logger unless start-up built it already (and handed it
    // over through UseLog); either way the settings' log level applies.
    void InitLogging();
    // Keeps the editor's logger and its in-editor sink.
    void UseLog(const Corvantis::Logging::EditorLog& log);

    // Opens the project whose project file is `path` and makes it the open project:
    // reads the project, settings and packages files, records it among the recent
    // projects, then reads the asset registry or builds it by scanning "assets":
    // when it is missing, and when it was refused (malformed, too large, not a
    // regular file), which is first set aside as ".assetreg.bak"
    // (DocumentWriter::SetAside), with a warning that says so.
    // A project file that is missing, unreadable (reported in `dialog` when given,
    // else in the log) or names paths outside its folder opens nothing and changes
    // nothing. After the project became current, a registry that can be neither
    // read nor built still makes the result false, with the project open. The open
    // project's changed scenes are stored before anything is read (so opening the
    // same project again reads them back listed), and let go once the new project
    // is read, as ProjectScenes::LeaveProject leaves them; the editor then holds an
    // empty scene "Default", as at start. Refused (logged) while a scene is played.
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

    // The editor closes: the window's placement goes into the settings, the open
    // project's changed scenes are stored (ProjectScenes::StoreAll), and the
    // settings are saved. The placement only while the window can be asked for it:
    // not once another program destroyed it, nor once the connection to the X
    // server was lost (then this makes no X or OpenGL call at all, and is the
    // editor's last words before it ends). The placement comes first, so that a
    // display found lost while it is asked still leaves the rest to be stored.
    void Shutdown();

    // The main window with its OpenGL context and the views. False, with the reason
    // on standard error, when no window or context could be made.
    bool CreateMainWindow();
    // Start-up's warm-up of the OpenGL driver, held until the main window is made,
    // which then draws with the context the warm-up made and readied for it, if it
    // can; always released before the windowing library stops.
    void HoldDriverWarmUp(std::unique_ptr<Corvantis::Platform::DriverWarmUp> warmUp);
    // Releases the views and the scenes (with every GL object they hold) while
    // their context exists, then the window and the windowing library.
    void DestroyMainWindow();
    // glMajor and glMinor from the setting "graphicsVersion".
    void parseGraphicsVersion();

    // The user interface of one pass of the outer loop: GUI context and backends,
    // style file, layout of the current workspace, fonts. Parts prepared ahead
    // (PrepareUI, ReadyInterfaceRenderer) are not done again.
    void InitUI();
    // The part of InitUI that needs no window: the GUI context, style, layout and
    // fonts. Start-up does it while the OpenGL driver loads; main thread.
    void PrepareUI();
    // Sets the GUI's OpenGL renderer up on the current context and draws a
    // rectangle as the interface does, so that the driver has made its code for
    // the interface's drawing before the first frame; false (nothing left set up)
    // when it could not. Start-up's readying of the main window's context, on the
    // driver warm-up's worker, after PrepareUI and while nothing else touches the
    // GUI: the window made takes that context (see CreateMainWindow). The version
    // is the setting's (ParseGraphicsVersion).
    bool ReadyInterfaceRenderer(int major, int minor);
    void ShutdownUI();

    // One frame of the editor: DrawFrame, then the buffer swap.
    void RunFrame();
    // Returns once the next frame is due (Corvantis::FrameScheduler: an input, a
    // request, a timed request or a check that found a change), waiting for the
    // windowing library's events meanwhile, so that an editor whose screen does
    // not change draws and presents nothing. A frame is always due while the scene
    // plays or steps and while a key or mouse button is held (what moves by the
    // frame time, and the GUI library's repeats). False, without waiting, when the
    // window was asked to close (also by a stop signal) or the interface to restart.
    bool WaitForFrame();
    // Whether a frame is due now, as WaitForFrame decides it, without waiting.
    bool IsFrameDue();
    // All of a frame but presenting it: timing, physics, the whole interface drawn
    // and rendered, events polled.
    void DrawFrame();
    // In the very first frame, when no default layout existed: the two log windows
    // and the project browser docked together at the bottom.
    void BuildDefaultLogDock();

    void RequestUIRestart() { restartRequested = true; }
    bool IsRestartRequested() const { return restartRequested; }

    GLFWwindow* GetWindow() const { return window; }

    // True only while RunFrame draws the run's first frame. Work that would hold
    // that frame up and is not needed to show the editor's interface (the scene
    // image, the project browser's pictures) waits for the next frame, so the
    // window shows the editor as soon as it can. Frames drawn any other way (tests,
    // benchmarks calling DrawFrame) never count as the first.
    bool IsDrawingFirstFrame() const { return drawingFirstFrame; }
    // True only while RunFrame draws the run's second frame, the first that shows
    // the scene. Work that would hold it up and adds nothing to it (making the
    // project browser's pictures) waits one more frame.
    bool IsDrawingSceneFrame() const { return drawingSceneFrame; }
    Camera& GetCamera() { return *camera; }

    // "major<separator>minor"; a number that cannot be read gives 0.
    static std::array<int, 2> ParseGraphicsVersion(const std::string& text);
    // A packed colour in the low 32 bits (red lowest, alpha highest) as RGBA floats.
    static std::array<float, 4> DecodeBackgroundColor(std::int64_t packed);
    // The end of a frame: the frame after a single step goes back to Paused (unless
    // it was stopped meanwhile), and a single step requested now runs the next frame
    // as Playing.
    static void SettleSingleStep(PlayState& state, bool& latch);
    // Loads a layout file into the current GUI context. A missing or empty file
    // loads nothing; one that is not a regular file, or larger than the bound of
    // documents (Platform::FileLimits::Document), is not read, with a warning.
    static void LoadLayoutFile(const std::string& path);

    // Fields read and written across the editor. Each says what it holds and who
    // writes it; everything else only reads it.

    // Playing, stopped, paused or single step; written by the play controls of the
    // main menu bar, single step settled by RunFrame.
    PlayState playState = Stopped;
    // 0 edit, 1 game (from Play until Stop); written by the play controls.
    int editorMode = 0;
    // The scene image the views draw into, once a view owns one; null until then.
    MultiSampledFramebuffer* sceneFramebuffer = nullptr;
    // The docked editor interface; made by the constructor.
    std::unique_ptr<EditorUI> editorUI;
    // The scene and game views; made by CreateMainWindow, released by DestroyMainWindow.
    std::unique_ptr<EditView> editView;
    std::unique_ptr<GameView> gameView;
    // The process-wide input state; set by the constructor.
    Input* input = nullptr;
    // Key, mouse and scroll callbacks, dispatched once per frame by RunFrame.
    InputBindings inputBindings;
    // The scenes and the active scene; the default scene added by Init, others by
    // start-up and the play controls.
    SceneManager sceneManager;
    // The editor camera; made by the constructor.
    std::unique_ptr<Camera> camera;
    // The editor style file; loaded by InitUI.
    EditorStyle style;
    // Frame time, frame rate and the autosave countdown; updated by RunFrame.
    Timing timing;
    // Holds the frames to the display's refresh rate where the buffer swap does not;
    // kept by RunFrame.
    Corvantis::FramePacer framePacer;
    // Where OpenGL draws on the processor and the window can be presented in parts,
    // the GUI drawn again only where it changed and presented there, the back
    // buffer swapped only to take the window's new size; null on a graphics card,
    // where frames are drawn whole and swapped. Made by CreateMainWindow, released
    // with the window.
    std::unique_ptr<Corvantis::Graphics::PartialUiRenderer> partialUi;
    // When the last autosave notice was given; written by the autosave notice.
    AutosaveStatus lastAutosave;
    // The in-editor log sink the log window draws; set by UseLog or InitLogging.
    std::shared_ptr<GuiLogSink> guiLogSink;
    // "--hidden-tools-pane" was given; set by start-up.
    bool showDebugMenu = false;
    // The git commit the editor was built from; fixed at construction.
    const std::string commitId;
    // A single step ran in this frame and turns into Paused next; kept by RunFrame.
    bool stepLatch = false;
    // The 2D physics engine stepped by RunFrame.
    Corvantis::Physics::PhysicsEngine2D physics;
    // The OpenGL version asked for, from the setting "graphicsVersion"; set by
    // CreateMainWindow.
    int glMajor = 0;
    int glMinor = 0;
    // The main window; made by CreateMainWindow, null before and after.
    GLFWwindow* window = nullptr;
    // The main window's first size and the program title; given to Get.
    int width = 1920;
    int height = 1080;
    std::string title;
    // No "Default.ini" layout existed at Init, so the first frame docks the logs.
    bool defaultLayoutMissing = false;
    // True until the first frame has been presented.
    bool firstFrame = true;
    // Rotation of the log file made by InitLogging.
    int logFileSizeMiB = Corvantis::Logging::DefaultFileSizeMiB;
    int logFileCount = Corvantis::Logging::DefaultFileCount;
    // The editor's logger "EngineLogger"; set by UseLog or InitLogging.
    std::shared_ptr<spdlog::logger> logger;
    // The user interface is rebuilt after this frame; set by RequestUIRestart,
    // cleared by InitUI.
    bool restartRequested = false;
    // PrepareUI has run for the next InitUI.
    bool uiPrepared = false;
    // The GUI's OpenGL renderer is set up on the main window's context (readied
    // with it) for the next InitUI.
    bool interfaceRendererReady = false;

private:
    Application(int width, int height, std::string title);

    void placeWindow();
    // The window's position, size, monitor and maximised state into the settings.
    void takeWindowPlacement();
    void setWindowIcon();
    void seedStyleFile();
    void loadLayout();
    // The window's framebuffer size when a frame begins, and the resizes reported
    // until then: what present compares the frame with.
    struct FrameStart {
        Corvantis::Platform::BackBufferSize::Size size;
        std::uint64_t resizes = 0;
    };
    // Where the GUI is presented in parts and the frame about to be drawn gives the
    // back buffer its size: the window's size now. Nothing is asked otherwise.
    FrameStart beginFrameStart();
    // Puts the frame on screen: the buffer swap, or only the regions drawn again
    // where the GUI is drawn in parts and the back buffer is known to have the size
    // the frame was laid out at (else the whole frame, with a swap).
    void present(const FrameStart& start);
    // Where the GUI is presented in parts, a window resized since the last frame
    // gets a back buffer of its new size before the next frame draws into it,
    // and that frame is drawn whole.
    void fitBackBuffer();
    // Swaps the buffers where the GUI is drawn in parts: the frame reaches the
    // window whole, and the next one is drawn whole into a back buffer that takes
    // the window's size then.
    void swapWhole();
    // The window's framebuffer size, asked of the display server.
    Corvantis::Platform::BackBufferSize::Size framebufferSize() const;
    // A stop signal, or a main window that another program destroyed, closes the
    // window as the user closes it.
    void closeIfAskedFromOutside();
    // The GUI backend asks the window's size every frame; once the window is gone
    // the answer is whatever was in memory, which the GUI library refuses (and
    // which would lay a frame out at any size): the last size it had stays.
    void keepSizeOfAGoneWindow(ImGuiIO& io);
    // After the frame was presented: waits out the rest of the refresh period when
    // presenting returned early (it never waits for the display when drawn in parts).
    void paceFrame();
    // The program title, and the open project's name after it.
    std::string windowTitle() const;
    // Frames follow one another, whatever the scheduler says: the scene plays or
    // steps, or a key or mouse button is held.
    bool drawsContinuously() const;
    // Every event of the main window that can change what it shows asks for the
    // frames that show it.
    void watchWindowEvents();

    // Takes the context the driver warm-up readied for the window, if the window
    // can be drawn with it, and releases the warm-up.
    void adoptReadiedContext();
    // "#version" and an OpenGL version, for the GUI's shaders.
    static std::string glslVersionLine(int major, int minor);
    // Lets the windowing library stop: the driver warm-up's context is on its display.
    void terminateWindowing();

    // Set by RunFrame around the drawing of the first and second frames.
    bool drawingFirstFrame = false;
    bool drawingSceneFrame = false;
    // Frames RunFrame has presented in this run.
    int framesPresented = 0;
    // WaitForFrame waited for events since the last frame.
    bool resumingFromWait = false;
    // The main window's framebuffer size changes reported so far (by its size
    // callback), and how many of them RunFrame had seen when it last fitted the
    // back buffer.
    std::uint64_t windowResizes = 0;
    std::uint64_t resizesFitted = 0;
    // Where the GUI is presented in parts: what is known of the back buffer's size.
    Corvantis::Platform::BackBufferSize backBuffer;
    // The GUI's display size and scale in the last frame while the window was there.
    ImVec2 lastDisplaySize;
    ImVec2 lastFramebufferScale{1.0f, 1.0f};
    std::unique_ptr<Corvantis::Platform::DriverWarmUp> driverWarmUp;
    // When paceFrame last asked the monitor's refresh rate (the window may move to
    // another monitor).
    double refreshRateAskedAt = -1.0;

    mutable std::mutex projectMutex;
    std::shared_ptr<Corvantis::Project::Project> project;
};
