#include "app/Application.h"

#include "app/GuiLogSink.h"
#include "app/Logging.h"
#include "app/Paths.h"
#include "app/Utils.h"
#include "app/config/Recents.h"
#include "app/platform/SystemIntegration.h"
#include "scene/assets/Registry.h"
#include "scene/project/Project.h"

#include <BuildInfo.h>
#include <GLFW/glfw3.h>
#include <spdlog/spdlog.h>

#include <exception>
#include <utility>

namespace fs = std::filesystem;

namespace {

using Corvantis::Project::Project;

// The project as its files describe it, or null (with the reason logged or shown
// in the dialog) when it must not be opened. Malformed settings or packages
// files raise the JSON library's error.
std::shared_ptr<Project> readProject(const fs::path& path, Corvantis::GUI::ConfigErrorDialog* dialog)
{
    auto project = std::make_shared<Project>(path);
    std::error_code error;
    // Loading would create a missing file with defaults, which a later save
    // would then write over whatever the user meant to open.
    if (fs::status(path, error).type() == fs::file_type::not_found) {
        spdlog::error("Failed to open project: {} does not exist", path.string());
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

// Reads the project's registry file, or, when there is none, builds the table by
// scanning the asset folder and writes the file from it.
bool openAssetRegistry(const fs::path& root)
{
    using Corvantis::Project::Assets::Registry;
    const fs::path file = root / ".assetreg";
    Registry& registry = Registry::Get();
    std::error_code error;
    if (fs::symlink_status(file, error).type() != fs::file_type::not_found)
        return registry.Load(file);

    spdlog::warn("Asset Registry missing, creating new one");
    // A scan that found nothing leaves the file to be written here.
    const bool created = registry.Refresh() &&
                         (fs::symlink_status(file, error).type() != fs::file_type::not_found || registry.Save(file));
    if (!created)
        spdlog::error("Error creating new asset registry: '{}'", file.string());
    return created;
}

} // namespace

Application& Application::Get(int width, int height, const std::string& title)
{
    static Application instance(width, height, title);
    return instance;
}

Application::Application(int width, int height, std::string title)
    : commitId(BuildInfo::CommitId), width(width), height(height), title(std::move(title)),
      camera(std::make_unique<Camera>(1920.0f, 1080.0f, 0.01f))
{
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
    guiLogSink = std::make_shared<GuiLogSink>();
    Logging::Setup setup;
    setup.logFile = Paths::GetConfigDirectory() / "engine-log.txt";
    setup.fileSizeMiB = logFileSizeMiB;
    setup.fileCount = logFileCount;
    setup.guiSink = guiLogSink;
    logger = Logging::CreateEngineLogger(setup);
}

bool Application::OpenProject(const fs::path& path, Corvantis::GUI::ConfigErrorDialog* dialog)
{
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
    if (window != nullptr) {
        const std::string windowTitle = project ? title + " - " + project->projectFile->data.name : title;
        glfwSetWindowTitle(window, windowTitle.c_str());
    }
}

std::shared_ptr<Project> Application::GetProject() const
{
    std::lock_guard lock(projectMutex);
    return project;
}
