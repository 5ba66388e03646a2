#include "app/Application.h"

#include "app/DocumentWriter.h"
#include "app/Fonts.h"
#include "app/FrameScheduler.h"
#include "app/Gettext.h"
#include "app/GuiLogSink.h"
#include "app/InputEventQueue.h"
#include "app/Logging.h"
#include "app/MainWindowHints.h"
#include "app/MonitorRefresh.h"
#include "app/Paths.h"
#include "app/Utils.h"
#include "app/WindowPlacement.h"
#include "app/config/EngineConfig.h"
#include "app/config/Recents.h"
#include "app/gui/GuiSettling.h"
#include "app/gui/dock/DockBuilder.h"
#include "app/gui/dock/DockHost.h"
#include "app/gui/gizmo/Manipulator.h"
#include "app/gui/nodes/Context.h"
#include "app/platform/DriverWarmUp.h"
#include "app/platform/FileLimits.h"
#include "app/platform/FileReader.h"
#include "app/platform/RegionPresenter.h"
#include "app/platform/ShutdownSignals.h"
#include "app/platform/SoftwareRenderer.h"
#include "app/platform/SystemIntegration.h"
#include "app/platform/WindowContext.h"
#include "app/platform/WindowDestroyWatch.h"
#include "app/platform/XConnectionLoss.h"
#include "app/platform/XErrorLog.h"
#include "editor/AutoSave.h"
#include "editor/DefaultLayout.h"
#include "editor/EditView.h"
#include "editor/EditorUI.h"
#include "editor/GameView.h"
#include "editor/Log.h"
#include "editor/ProjectBrowser.h"
#include "editor/ProjectScenes.h"
#include "editor/ThumbnailLoader.h"
#include "editor/Workspaces.h"
#include "render/ModelLoader.h"
#include "render/SharedGlObjects.h"
#include "scene/SafePath.h"
#include "scene/assets/Registry.h"
#include "scene/ecs/ComponentRegistry.h"
#include "scene/project/Project.h"
#include "simulation/audio/AudioDevice.h"

#include <BuildInfo.h>
#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <glad/gl.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <spdlog/spdlog.h>
#include <stb_image.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <exception>
#include <fstream>
#include <memory>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace fs = std::filesystem;
using Corvantis::Logging;
using Corvantis::GUI::DockBuilder;
using Corvantis::GUI::DockHost;
using Corvantis::Platform::ShutdownSignals;

namespace {

using Corvantis::Project::Project;

// A project file path where nothing is yet gets a default project file, with a
// UUID of its own (the recent projects tell projects apart by it), provided its
// folder exists: no folder is ever made for it. False, with the reason logged,
// when the file must not or could not be written.
bool writeNewProjectFile(Project& project, const fs::path& path)
{
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    // Shown in the log window, where bytes outside UTF-8 would garble the line.
    const std::string shown = Utils::EscapeInvalidUtf8(path.string());
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        spdlog::error("Failed to open project: {} does not exist, nor does the folder {}", shown,
                      Utils::EscapeInvalidUtf8(folder.string()));
        return false;
    }
    project.projectFile->data.uuid = Utils::GenerateUUID();
    if (!project.projectFile->Save()) {
        spdlog::error("Failed to open project: {} does not exist and a new project file could not be written there",
                      shown);
        return false;
    }
    spdlog::info("Wrote a new project file {}", shown);
    return true;
}

// The project as its files describe it, or null (with the reason logged or shown
// in the dialog) when it must not be opened. Malformed settings or packages
// files raise the JSON library's error.
std::shared_ptr<Project> readProject(const fs::path& path, Corvantis::GUI::ConfigErrorDialog* dialog)
{
    auto project = std::make_shared<Project>(path);
    std::error_code error;
    if (fs::symlink_status(path, error).type() == fs::file_type::not_found) {
        if (!writeNewProjectFile(*project, path))
            return nullptr;
    } else if (fs::status(path, error).type() == fs::file_type::not_found) {
        // Loading would put a file of defaults in place of the link.
        spdlog::error("Failed to open project: {} is a link to nothing", Utils::EscapeInvalidUtf8(path.string()));
        return nullptr;
    } else if (!Corvantis::Project::SafePath::Inside(project->root, path.filename().string())) {
        // What it leads to is a file of somebody's, not of this project: its scene
        // list would be read, and written back into the folder.
        spdlog::error("Failed to open project: {} links outside the project folder",
                      Utils::EscapeInvalidUtf8(path.string()));
        return nullptr;
    }
    if (!project->projectFile->Load(dialog)) {
        spdlog::error("Failed to open project: {} could not be read", path.string());
        return nullptr;
    }
    if (!project->HasSafePaths()) {
        spdlog::error("Failed to open project: {} names files outside its folder", path.string());
        return nullptr;
    }
    project->LoadSettings();
    project->LoadPackages();
    return project;
}

void addToRecentProjects(const Project& project, const fs::path& path)
{
    Corvantis::Recents& recents = Corvantis::Recents::Get();
    const Corvantis::Project::ProjectCorvantis& file = project.projectFile->data;
    recents.AddProject({file.name, file.uuid, path.string()});
    recents.Save();
}

using Corvantis::Project::Assets::Registry;

// Builds the table by scanning the project's asset folder and writes the registry
// file from it.
bool buildAssetRegistry(Registry& registry, const fs::path& file)
{
    Registry::assets.clear();
    // The refresh writes only a table that changed: one still empty is written here.
    return registry.Refresh() && (!Registry::assets.empty() || registry.Save(file));
}

// A registry file that was refused (malformed, too large, not a regular file) is
// built again as a missing one is: else it would be replaced by the records of
// whatever assets the session happens to load. It is set aside first, renamed and
// never read, since it may name assets the scan cannot find; when it cannot be set
// aside it is left alone, with no records.
bool rebuildRefusedAssetRegistry(Registry& registry, const fs::path& file)
{
    const std::optional<fs::path> aside = Corvantis::DocumentWriter::SetAside(file);
    if (!aside) {
        spdlog::error("The asset registry '{}' is left as it is and holds no assets", file.string());
        return false;
    }
    if (!buildAssetRegistry(registry, file)) {
        spdlog::error("Error rebuilding the asset registry '{}'", file.string());
        return false;
    }
    spdlog::warn("The asset registry '{}' could not be read and was rebuilt from the assets folder; the file "
                 "that was refused is kept as '{}'",
                 file.string(), aside->filename().string());
    return true;
}

// Reads the project's registry file, or, when there is none or it was refused,
// builds the table by scanning the asset folder and writes the file from it. A
// registry that links outside the project is refused unread: a project cloned from
// elsewhere must not pull a file of the user's into its folder, to be committed and
// pushed with it.
bool openAssetRegistry(const fs::path& root)
{
    const fs::path file = root / Registry::FileName;
    Registry& registry = Registry::Get();
    std::error_code error;
    if (fs::symlink_status(file, error).type() != fs::file_type::not_found) {
        if (!Corvantis::Project::SafePath::Inside(root, Registry::FileName)) {
            spdlog::error("Refused the asset registry '{}': it links outside the project folder", file.string());
            return rebuildRefusedAssetRegistry(registry, file);
        }
        return registry.Load(file) || rebuildRefusedAssetRegistry(registry, file);
    }

    spdlog::warn("Asset Registry missing, creating new one");
    const bool created = buildAssetRegistry(registry, file);
    if (!created)
        spdlog::error("Error creating new asset registry: '{}'", file.string());
    return created;
}

// A first start: the folder gets the editor's own default layout, so the editor
// opens docked and tidy. Later starts never copy it again, so a user's deleted
// "Default.ini" stays deleted.
void createWorkspacesFolder(const fs::path& folder, const fs::path& defaultLayout)
{
    std::error_code error;
    fs::create_directories(folder, error);
    if (!error)
        fs::copy_file(DefaultLayout::ShippedFile, defaultLayout, fs::copy_options::none, error);
    if (error)
        spdlog::error("Cannot set up the workspaces folder {} with the default layout: {}", folder.string(),
                      error.message());
}

} // namespace

namespace {
// The one instance once Get has made it.
Application* made = nullptr;
} // namespace

Application& Application::Get(int width, int height, const std::string& title)
{
    static Application instance(width, height, title);
    made = &instance;
    return instance;
}

void Application::ResetForTesting()
{
    if (made == nullptr)
        return;
    made->DestroyMainWindow();
    std::destroy_at(made);
    ::new (static_cast<void*>(made)) Application(DefaultWidth, DefaultHeight, DefaultTitle);
}

Application::Application(int width, int height, std::string title)
    : input(&Input::Get()), inputBindings(input), camera(std::make_unique<Camera>(1920.0f, 1080.0f, 0.01f)),
      commitId(BuildInfo::CommitId), width(width), height(height), title(std::move(title))
{
    // Made before this object is done, so that it is destroyed after it.
    Corvantis::Audio::AudioDevice::Open();
    lastAutosave.text = Corvantis::gettext("Not yet");
    timing.onAutosave = [] { Corvantis::GUI::AutoSave::Notify(); };
    editorUI = std::make_unique<EditorUI>();
}

Application::~Application() = default;

void Application::Init()
{
    InitLogging();
    CreateDefaultScene();

    auto& registry = Corvantis::ECS::ComponentRegistry::Get();
    registry.BuildCategoryIndex();
    for (const std::string& name : Corvantis::EngineConfig::GetData().favouriteComponents)
        registry.SetFavourite(name, true);

    const fs::path workspaces = Workspaces::GetDirectory();
    const fs::path defaultLayout = workspaces / "Default.ini";
    if (!fs::exists(workspaces))
        createWorkspacesFolder(workspaces, defaultLayout);
    defaultLayoutMissing = !std::ifstream(defaultLayout).is_open();
    Workspaces::requestedWorkspacePath = defaultLayout.string();
}

void Application::CreateDefaultScene()
{
    auto scene = std::make_shared<Scene>("Default", Utils::GenerateUUID());
    const std::string uuid = scene->GetUUID();
    sceneManager.AddScene(std::move(scene));
    sceneManager.SetActiveScene(uuid);
}

void Application::InitLogging()
{
    if (!logger)
        UseLog(Logging::CreateEditorLog(logFileSizeMiB, logFileCount));
    Logging::SetLevel(Corvantis::EngineConfig::GetData().logLevel);
}

void Application::UseLog(const Logging::EditorLog& log)
{
    logger = log.logger;
    guiLogSink = log.guiSink;
}

bool Application::OpenProject(const fs::path& path, Corvantis::GUI::ConfigErrorDialog* dialog)
{
    // Stop still has to put the played scene back from the open project's folder.
    if (!Corvantis::GUI::ProjectScenes::CanReplaceProject()) {
        spdlog::error("Failed to open project: {} cannot be opened while a scene is played; stop it first",
                      path.string());
        return false;
    }
    // Stored before the project to open is read: storing a scene the open project
    // does not list yet adds it to the project file, which may well be the one read
    // next (the same project opened again).
    Corvantis::GUI::ProjectScenes::StoreAll(true);
    std::shared_ptr<Project> opened;
    try {
        opened = readProject(path, dialog);
    } catch (const std::exception& exception) {
        spdlog::error("Failed to open project: {}", exception.what());
        return false;
    }
    if (!opened)
        return false;

    SystemIntegration::AddToRecentDocuments(path);
    addToRecentProjects(*opened, path);
    // The open project's scenes, kept on disk above, are let go, so that none of
    // them is ever taken for, or written into, the new one. Scenes made before any
    // project was open stay for this one.
    if (GetProject())
        Corvantis::GUI::ProjectScenes::ReleaseScenes();
    // An empty scene, as at start, until one of the project's scenes is opened.
    if (!sceneManager.GetActiveScene())
        CreateDefaultScene();
    SetProject(opened);
    return openAssetRegistry(opened->root);
}

void Application::SetProject(std::shared_ptr<Project> newProject)
{
    std::shared_ptr<Project> previous;
    {
        std::lock_guard lock(projectMutex);
        previous = std::exchange(project, std::move(newProject));
    }
    // One project's asset records must never be saved into another's registry.
    Corvantis::Project::Assets::Registry::assets.clear();
    if (window != nullptr)
        glfwSetWindowTitle(window, windowTitle().c_str());
}

std::shared_ptr<Project> Application::GetProject() const
{
    std::lock_guard lock(projectMutex);
    return project;
}

std::string Application::windowTitle() const
{
    const auto open = GetProject();
    return open ? title + " - " + open->projectFile->data.name : title;
}

void Application::Shutdown()
{
    // A window that is gone, or a display that can no longer be asked, has no place
    // to keep; the rest of the settings is kept all the same. Asked before anything
    // is stored: should the display be found lost while it is asked, the last words
    // (this again, without the place) store everything, once.
    if (window != nullptr && !Corvantis::Platform::WindowDestroyWatch::Destroyed() &&
        !Corvantis::Platform::XConnectionLoss::Lost())
        takeWindowPlacement();
    // The editor has no Save command: the edits since the last Play or autosave
    // would go with the window. The window is no longer drawn, so failures go to
    // the log only.
    Corvantis::GUI::ProjectScenes::StoreAll(false);
    Corvantis::EngineConfig::Get().Save();
}

void Application::takeWindowPlacement()
{
    auto& placement = Corvantis::EngineConfig::GetData().windowPos;
    glfwGetWindowPos(window, &placement.x, &placement.y);
    glfwGetWindowSize(window, &placement.width, &placement.height);
    placement.maximised = glfwGetWindowAttrib(window, GLFW_MAXIMIZED) == GLFW_TRUE;
    placement.monitor = -1;
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    for (int i = 0; i < count; ++i)
        if (monitors[i] == glfwGetWindowMonitor(window))
            placement.monitor = i;
}

std::array<int, 2> Application::ParseGraphicsVersion(const std::string& text)
{
    std::array<int, 2> version{0, 0};
    const char* end = text.data() + text.size();
    const auto major = std::from_chars(text.data(), end, version[0]);
    if (major.ec != std::errc())
        return {0, 0};
    // One separator character, then the second number.
    if (major.ptr != end && std::from_chars(major.ptr + 1, end, version[1]).ec != std::errc())
        version[1] = 0;
    return version;
}

void Application::parseGraphicsVersion()
{
    const auto version = ParseGraphicsVersion(Corvantis::EngineConfig::GetData().interface.graphicsVersion);
    glMajor = version[0];
    glMinor = version[1];
}

bool Application::CreateMainWindow()
{
    glfwSetErrorCallback(
        [](int code, const char* description) { spdlog::error("GLFW error {}: {}", code, description); });
    if (glfwInit() == GLFW_FALSE) {
        std::fprintf(stderr, "Failed to Initialise GLFW!\n");
        return false;
    }
    std::printf("GLFW Initialised\n");
    parseGraphicsVersion();
    Corvantis::MainWindowHints::Apply(glMajor, glMinor);

    // A project opened from the command line is already named in the title.
    window = Corvantis::Platform::WindowContext::MakeWindow(width, height, windowTitle().c_str(), nullptr);
    if (window == nullptr) {
        std::printf("Failed to create GLFW window\n");
        std::fflush(stdout);
        terminateWindowing();
        return false;
    }
    std::printf("Window Created\n");
    placeWindow();

    glfwMakeContextCurrent(window);
    glfwSwapInterval(1);
    input->AttachWindow(window);

    if (gladLoadGL(glfwGetProcAddress) == 0) {
        std::printf("Failed to initialize GLAD\n");
        std::fflush(stdout);
        glfwDestroyWindow(window);
        window = nullptr;
        terminateWindowing();
        return false;
    }
    std::printf("GLAD Initialised\n");
    std::fflush(stdout);
    // Taken as late as this: until then the worker may still be readying it. The
    // swap interval and the loaded functions hold for any context on the window.
    adoptReadiedContext();
    // A context readied elsewhere starts with the viewport of the buffer it drew into.
    int framebufferWidth = 0, framebufferHeight = 0;
    glfwGetFramebufferSize(window, &framebufferWidth, &framebufferHeight);
    glViewport(0, 0, framebufferWidth, framebufferHeight);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_MULTISAMPLE);

    if (Corvantis::Platform::SoftwareRenderer::IsInUse() && Corvantis::Platform::RegionPresenter::IsAvailable())
        partialUi = std::make_unique<Corvantis::Graphics::PartialUiRenderer>();
    backBuffer = {};
    watchWindowEvents();
    Corvantis::Platform::WindowDestroyWatch::Watch(window);
    // Workers that hand the main thread something to show wake its wait.
    Corvantis::FrameScheduler::Get().SetWaker(glfwPostEmptyEvent);
    gameView = std::make_unique<GameView>();
    editView = std::make_unique<EditView>();
    return true;
}

void Application::watchWindowEvents()
{
    static constexpr auto note = [] { Corvantis::FrameScheduler::Get().NoteInput(); };
    // Uncovered parts of the window are drawn again, and presented whole where the
    // interface is drawn in parts.
    glfwSetWindowRefreshCallback(window, [](GLFWwindow*) {
        if (Application::Get().partialUi)
            Application::Get().partialUi->Forget();
        Corvantis::FrameScheduler::Get().NoteInput();
    });
    glfwSetWindowSizeCallback(window, [](GLFWwindow*, int, int) { note(); });
    glfwSetFramebufferSizeCallback(window, [](GLFWwindow*, int, int) {
        ++Application::Get().windowResizes;
        note();
    });
    glfwSetWindowIconifyCallback(window, [](GLFWwindow*, int) { note(); });
    glfwSetWindowMaximizeCallback(window, [](GLFWwindow*, int) { note(); });
    glfwSetWindowContentScaleCallback(window, [](GLFWwindow*, float, float) { note(); });
    // The GUI library's backend puts its own in place of these three, and passes
    // every event on to them.
    glfwSetWindowFocusCallback(window, [](GLFWwindow*, int) { note(); });
    glfwSetCursorEnterCallback(window, [](GLFWwindow*, int) { note(); });
    glfwSetCharCallback(window, [](GLFWwindow*, unsigned int) { note(); });
}

void Application::HoldDriverWarmUp(std::unique_ptr<Corvantis::Platform::DriverWarmUp> warmUp)
{
    driverWarmUp = std::move(warmUp);
}

void Application::adoptReadiedContext()
{
    if (!driverWarmUp)
        return;
    using Corvantis::Platform::WindowContext;
    const auto context = driverWarmUp->TakeContext();
    driverWarmUp.reset();
    if (context == nullptr)
        return;
    if (WindowContext::Adopt(window, context)) {
        interfaceRendererReady = true;
        return;
    }
    spdlog::debug("The main window was made on another configuration than its readied context; it draws with its own");
    // The GUI's renderer was set up on that context: its objects go with it.
    WindowContext::MakeCurrentWithoutDrawable(context);
    ImGui_ImplOpenGL3_Shutdown();
    glfwMakeContextCurrent(window);
    WindowContext::Destroy(context);
}

void Application::terminateWindowing()
{
    driverWarmUp.reset();
    glfwTerminate();
}

void Application::setWindowIcon()
{
    GLFWimage icon{};
    int channels = 0;
    icon.pixels = stbi_load("res/icons/logo/logo192.png", &icon.width, &icon.height, &channels, 4);
    if (icon.pixels == nullptr)
        return;
    glfwSetWindowIcon(window, 1, &icon);
    stbi_image_free(icon.pixels);
}

void Application::placeWindow()
{
    const auto& placement = Corvantis::EngineConfig::GetData().windowPos;
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    // A monitor that has been unplugged since falls back to the windowed placement.
    if (placement.monitor >= 0 && placement.monitor < count) {
        glfwSetWindowMonitor(window, monitors[placement.monitor], 0, 0, width, height, GLFW_DONT_CARE);
        return;
    }
    std::vector<WindowPlacement::Rect> workAreas;
    for (int i = 0; i < count; ++i) {
        WindowPlacement::Rect area;
        glfwGetMonitorWorkarea(monitors[i], &area.x, &area.y, &area.width, &area.height);
        workAreas.push_back(area);
    }
    const WindowPlacement::Rect fitted = WindowPlacement::Fit(
        {placement.x, placement.y, placement.width, placement.height}, workAreas, placement.maximised);
    glfwSetWindowPos(window, fitted.x, fitted.y);
    glfwSetWindowSize(window, fitted.width, fitted.height);
    // Without a window manager this does nothing; the window then already fills the area.
    if (placement.maximised)
        glfwMaximizeWindow(window);
}

void Application::DestroyMainWindow()
{
    if (window == nullptr)
        return;
    Corvantis::FrameScheduler::Get().SetWaker({});
    editView.reset();
    gameView.reset();
    // The thumbnail loader's threads stop before the context they share goes.
    Corvantis::GUI::ThumbnailLoader::ShutdownAll();
    // The scenes' meshes, materials and textures, then the shared GL objects, go
    // while their context is still there; nothing draws a scene after this.
    sceneManager = SceneManager();
    // Their model imports are cancelled with them: the one under way ends at the
    // model library's next read or step.
    Corvantis::Graphics::ModelLoader::Get().Shutdown();
    partialUi.reset();
    Corvantis::Graphics::SharedGlObjects::Release();
    Corvantis::Platform::WindowContext::Forget(window);
    Corvantis::Platform::WindowDestroyWatch::Forget();
    glfwDestroyWindow(window);
    window = nullptr;
    terminateWindowing();
    // What the display server refused until it was let go (requests about a window
    // another program destroyed, say).
    Corvantis::Platform::XErrorLog::Flush();
}

void Application::PrepareUI()
{
    restartRequested = false;
    IMGUI_CHECKVERSION();
    const auto& appearance = Corvantis::EngineConfig::GetData().appearance;
    ImGui::SetCurrentContext(
        ImGui::CreateContext(Fonts::Get().SharedAtlas(appearance.useSystemScaleFactor, appearance.scaleFactor)));
    // Before the layout is loaded, so that the dock part of the layout file is read.
    DockHost::Get();
    Corvantis::GUI::Nodes::Context::Create();

    seedStyleFile();
    style.Load((Paths::GetConfigDirectory() / appearance.themeFile).string());
    loadLayout();
    ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    Fonts::Get().Load(appearance.useSystemScaleFactor, appearance.scaleFactor);
    uiPrepared = true;
}

std::string Application::glslVersionLine(int major, int minor)
{
    return "#version " + std::to_string(major) + std::to_string(minor) + "0";
}

bool Application::ReadyInterfaceRenderer(int major, int minor)
{
    if (!ImGui_ImplOpenGL3_Init(glslVersionLine(major, minor).c_str()))
        return false;
    if (!ImGui_ImplOpenGL3_CreateDeviceObjects()) {
        ImGui_ImplOpenGL3_Shutdown();
        return false;
    }
    constexpr float Side = 16.0f;
    ImDrawList list(ImGui::GetDrawListSharedData());
    list._ResetForNewFrame();
    list.PushClipRect(ImVec2(0.0f, 0.0f), ImVec2(Side, Side));
    list.PushTextureID(ImGui::GetIO().Fonts->TexID);
    list.AddRectFilled(ImVec2(0.0f, 0.0f), ImVec2(Side, Side), IM_COL32_WHITE);
    ImDrawList* lists[] = {&list};
    ImDrawData data;
    data.Valid = true;
    data.CmdLists = lists;
    data.CmdListsCount = 1;
    data.TotalVtxCount = list.VtxBuffer.Size;
    data.TotalIdxCount = list.IdxBuffer.Size;
    data.DisplayPos = ImVec2(0.0f, 0.0f);
    data.DisplaySize = ImVec2(Side, Side);
    data.FramebufferScale = ImVec2(1.0f, 1.0f);
    ImGui_ImplOpenGL3_RenderDrawData(&data);
    return true;
}

void Application::InitUI()
{
    if (!uiPrepared)
        PrepareUI();
    uiPrepared = false;
    ImGui_ImplGlfw_InitForOpenGL(window, true);
    // The backend puts its own monitor callback in place; workspaces follow the
    // monitors in every user interface of the run.
    glfwSetMonitorCallback(Workspaces::onMonitorChanged);
    // In front of the backend's input callbacks, so that no press falls between frames.
    Corvantis::InputEventQueue::Get().Attach(window);
    if (!interfaceRendererReady)
        ImGui_ImplOpenGL3_Init(glslVersionLine(glMajor, glMinor).c_str());
    interfaceRendererReady = false;
    // A new context with its own font texture: nothing kept from the last one holds.
    if (partialUi)
        partialUi->Forget();
    // A new interface lays itself out over its first frames.
    Corvantis::FrameScheduler::Get().NoteInput();
}

void Application::seedStyleFile()
{
    const fs::path target = Paths::GetConfigDirectory() / "editorstyle.txt";
    std::error_code error;
    if (fs::exists(target, error) || error)
        return;
    fs::copy_file("res/config/editorstyle.txt", target, fs::copy_options::none, error);
    if (error)
        spdlog::error("Cannot copy the default style file to {}: {}", target.string(), error.message());
}

void Application::loadLayout()
{
    Workspaces::currentWorkspacePath = Workspaces::requestedWorkspacePath;
    ImGuiIO& io = ImGui::GetIO();
    // Layouts are written only by the workspace commands, never by the library itself.
    io.IniFilename = nullptr;
    io.ConfigWindowsMoveFromTitleBarOnly = true;
    if (!Workspaces::currentWorkspacePath.empty())
        LoadLayoutFile(Workspaces::currentWorkspacePath);
    ImGui::GetCurrentContext()->SettingsLoaded = true;
}

// Read here rather than by the GUI library, which reads past the end of the text
// of an empty file, waits on a FIFO and takes any size.
void Application::LoadLayoutFile(const std::string& path)
{
    using Corvantis::Platform::FileReader;
    std::string text;
    const FileReader reader;
    const FileReader::Outcome read = reader.ReadDocument(path, text);
    if (read == FileReader::Outcome::Missing)
        return;
    if (read != FileReader::Outcome::Read) {
        spdlog::warn("Layout file {} not loaded: {}", path,
                     reader.Explain(read, path, Corvantis::Platform::FileLimits::Document));
        return;
    }
    if (!text.empty())
        ImGui::LoadIniSettingsFromMemory(text.c_str(), text.size());
}

void Application::ShutdownUI()
{
    Corvantis::GUI::Gizmo::Manipulator::Get().Reset();
    Corvantis::InputEventQueue::Get().Detach();
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext();
    Corvantis::GUI::Nodes::Context::Destroy();
}

std::array<float, 4> Application::DecodeBackgroundColor(std::int64_t packed)
{
    const auto channel = [packed](int shift) {
        return static_cast<float>((static_cast<std::uint64_t>(packed) >> shift) & 0xFF) / 255.0f;
    };
    return {channel(0), channel(8), channel(16), channel(24)};
}

void Application::SettleSingleStep(PlayState& state, bool& latch)
{
    if (latch) {
        if (state == Playing)
            state = Paused;
        latch = false;
    }
    if (state == SingleStep) {
        state = Playing;
        latch = true;
    }
}

void Application::DrawFrame()
{
    const double now = glfwGetTime();
    Corvantis::FrameScheduler& scheduler = Corvantis::FrameScheduler::Get();
    scheduler.BeginFrame(now);
    if (std::exchange(resumingFromWait, false))
        timing.ResumeAfterIdle(now, framePacer.Period(), playState == Playing);
    timing.Update(now, playState == Playing);
    // The autosave notice is due when the countdown runs out.
    if (timing.autosaveEnabled && playState != Playing)
        scheduler.RequestFrameIn(timing.autosaveRemaining);
    physics.Step();

    // This frame's share of the input events, before the GUI and Input read their states.
    Corvantis::InputEventQueue& inputEvents = Corvantis::InputEventQueue::Get();
    inputEvents.Deliver(now);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    keepSizeOfAGoneWindow(ImGui::GetIO());
    inputEvents.AlignGui(ImGui::GetIO());
    ImGui::NewFrame();
    Corvantis::GUI::Gizmo::Manipulator::Get().BeginFrame();
    BuildDefaultLogDock();
    inputBindings.Dispatch();
    editorUI->SkipClosedWindows();
    Corvantis::GUI::TopBar::ReserveRoom();
    DockHost::Get().DockSpaceOverViewport(ImGui::GetID("MainDockSpace"),
                                          Corvantis::GUI::DockNodeFlags_PassthruCentralNode);
    editorUI->Draw();
    SettleSingleStep(playState, stepLatch);

    ImGui::Render();
    Corvantis::GUI::GuiSettling::RequestFrames(scheduler);
    // Cleared only now, after the views have drawn into their framebuffer: a clear
    // still pending would have to be carried out when they switch targets.
    const auto clear = DecodeBackgroundColor(Corvantis::EngineConfig::GetData().appearance.backgroundColor);
    if (partialUi) {
        partialUi->Render(*ImGui::GetDrawData(), clear);
    } else {
        glClearColor(clear[0], clear[1], clear[2], clear[3]);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    }
    glfwPollEvents();
    closeIfAskedFromOutside();
}

void Application::RunFrame()
{
    Corvantis::Platform::XErrorLog::Flush();
    fitBackBuffer();
    const FrameStart start = beginFrameStart();
    drawingFirstFrame = firstFrame;
    drawingSceneFrame = framesPresented == 1;
    DrawFrame();
    drawingFirstFrame = false;
    drawingSceneFrame = false;
    present(start);
    ++framesPresented;
    if (firstFrame) {
        // Whoever waits for the editor to come up reads this line: it goes out at
        // once rather than with the next timed flush of info lines.
        spdlog::info("First frame presented");
        spdlog::default_logger()->flush();
        // Not needed for the first frame: decoding it and handing it to the display
        // server would only have delayed that.
        setWindowIcon();
    }
    firstFrame = false;
    paceFrame();
}

bool Application::drawsContinuously() const
{
    return playState == Playing || playState == SingleStep || stepLatch || input->IsAnyDown();
}

bool Application::IsFrameDue()
{
    return drawsContinuously() || Corvantis::FrameScheduler::Get().FrameDue(glfwGetTime());
}

bool Application::WaitForFrame()
{
    // Waits longer than this end anyway, so that a stop signal delivered to
    // another thread than this one (which would end the wait at once) is seen.
    constexpr double LongestWait = 1.0;
    Corvantis::FrameScheduler& scheduler = Corvantis::FrameScheduler::Get();
    for (;;) {
        Corvantis::Platform::XErrorLog::Flush();
        closeIfAskedFromOutside();
        if (restartRequested || glfwWindowShouldClose(window) == GLFW_TRUE)
            return false;
        if (IsFrameDue())
            return true;
        const double now = glfwGetTime();
        const auto next = scheduler.NextDeadline();
        const double timeout = next ? std::clamp(*next - now, 0.0, LongestWait) : LongestWait;
        if (!scheduler.BeginWait())
            continue;
        glfwWaitEventsTimeout(timeout);
        scheduler.EndWait();
        resumingFromWait = true;
    }
}

Application::FrameStart Application::beginFrameStart()
{
    if (!partialUi || !backBuffer.Unknown())
        return {};
    return {framebufferSize(), windowResizes};
}

void Application::present(const FrameStart& start)
{
    if (!partialUi) {
        glfwSwapBuffers(window);
        return;
    }
    using Size = Corvantis::Platform::BackBufferSize::Size;
    const Size layout{partialUi->Width(), partialUi->Height()};
    if (backBuffer.Unknown()) {
        const Size drawn = framebufferSize();
        // Takes in a resize the display server reported before that answer.
        glfwPollEvents();
        backBuffer.Confirm(start.size, layout, drawn, windowResizes != start.resizes);
    }
    if (!backBuffer.Fits(layout)) {
        swapWhole();
        return;
    }
    for (const Corvantis::Graphics::PixelRect& region : partialUi->LastRedrawn()) {
        // Rows count from the bottom in the back buffer.
        const auto rect = backBuffer.Clip(
            {region.x0, layout.height - region.y1, region.x1 - region.x0, region.y1 - region.y0}, layout);
        if (rect)
            Corvantis::Platform::RegionPresenter::Present(window, rect->x, rect->y, rect->width, rect->height);
    }
}

void Application::fitBackBuffer()
{
    if (std::exchange(resizesFitted, windowResizes) != windowResizes && partialUi)
        swapWhole();
}

void Application::swapWhole()
{
    Corvantis::Platform::RegionPresenter::FitToWindow(window);
    backBuffer.Swapped();
    partialUi->Forget();
}

Corvantis::Platform::BackBufferSize::Size Application::framebufferSize() const
{
    Corvantis::Platform::BackBufferSize::Size size;
    glfwGetFramebufferSize(window, &size.width, &size.height);
    return size;
}

void Application::keepSizeOfAGoneWindow(ImGuiIO& io)
{
    if (!Corvantis::Platform::WindowDestroyWatch::Destroyed()) {
        lastDisplaySize = io.DisplaySize;
        lastFramebufferScale = io.DisplayFramebufferScale;
        return;
    }
    io.DisplaySize = lastDisplaySize;
    io.DisplayFramebufferScale = lastFramebufferScale;
}

void Application::closeIfAskedFromOutside()
{
    // A display lost to another thread's X call: this thread's calls only fail
    // from then on, so it is told here.
    Corvantis::Platform::XConnectionLoss::EndIfLost();
    ShutdownSignals::CloseWindowIfRequested(window);
    if (!Corvantis::Platform::WindowDestroyWatch::Destroyed() || glfwWindowShouldClose(window) == GLFW_TRUE)
        return;
    spdlog::warn("The main window was destroyed by another program; the editor stops as when it is closed");
    glfwSetWindowShouldClose(window, GLFW_TRUE);
}

void Application::paceFrame()
{
    const double now = glfwGetTime();
    // Asking costs round trips to the display server, so once a second is enough
    // to follow the window onto another monitor.
    if (refreshRateAskedAt < 0.0 || now - refreshRateAskedAt >= 1.0) {
        framePacer.SetRefreshRate(Corvantis::MonitorRefresh::RateOf(window));
        refreshRateAskedAt = now;
    }
    const double wait = framePacer.SwapReturned(now);
    if (wait > 0.0)
        std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

void Application::BuildDefaultLogDock()
{
    if (!defaultLayoutMissing || !firstFrame)
        return;
    // The default place, moved and shrunk as needed so that a smaller main window
    // still shows the dock.
    const ImVec2 viewport = ImGui::GetMainViewport()->Size;
    const ImVec2 size(std::min(1600.0f, viewport.x), std::min(320.0f, viewport.y / 2.0f));
    const ImVec2 pos(std::clamp(viewport.x - size.x, 0.0f, 180.0f), std::clamp(viewport.y - size.y, 0.0f, 720.0f));

    const ImGuiID dock = ImGui::GetID("LogDock");
    DockBuilder::RemoveNode(dock);
    DockBuilder::AddNode(dock);
    DockBuilder::SetNodeSize(dock, size);
    DockBuilder::SetNodePos(dock, pos);
    DockBuilder::DockWindow(Corvantis::GUI::Log::EngineLogTitle, dock);
    DockBuilder::DockWindow(Corvantis::GUI::Log::GameLogTitle, dock);
    DockBuilder::DockWindow(Corvantis::GUI::ProjectBrowser::Title, dock);
    DockBuilder::Finish(dock);
}
