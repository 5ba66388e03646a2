/*
 * Opens a copy of the sample project as the application's project, with its scene Main loaded and
 * active. Each step can fail and return before loaded is set. The destructor removes the scene and
 * closes the project.
 */
#include "support/SampleProject.h"

#include "app/Application.h"
#include "app/config/Recents.h"
#include "scene/SceneManager.h"
#include "scene/SceneSerializer.h"
#include "scene/project/Project.h"

#include <cstdlib>

namespace fs = std::filesystem;

SampleProject::SampleProject(const std::function<void(const fs::path&)>& prepare)
{
    // Recents then reads and writes under a temporary folder instead of the user's data.
    setenv("XDG_DATA_HOME", desktopData.Path().c_str(), 1);
    if (!Corvantis::Recents::Get().Load(nullptr))
        return;
    fs::copy(fs::path(CORVANTIS_SOURCE_DIR) / "examples/sample", copy.Path(), fs::copy_options::recursive);
    // prepare may change the copied files before the project is opened.
    if (prepare)
        prepare(copy.Path());
    Application& application = Application::Get();
    if (!application.OpenProject(copy / "project.corvantis"))
        return;
    // Main is looked up by name in the copy's data folder, and its UUID names the scene file.
    const std::string uuid = SceneManager::FindSceneIdByName(copy / "data", "Main");
    auto main = application.GetProject()->serializer.LoadScene(SceneSerializer::GetScenePath(uuid));
    if (!main)
        return;
    application.sceneManager.AddScene(std::make_shared<Scene>(std::move(*main)));
    application.sceneManager.SetActiveScene(uuid);
    scene = application.sceneManager.GetActiveScene();
    sceneUuid = uuid;
    // True only when every step got this far and the active scene exists.
    loaded = !scene.expired();
}

SampleProject::~SampleProject()
{
    Application& application = Application::Get();
    // By UUID: Stop replaces the scene object with the one read back.
    if (!sceneUuid.empty())
        application.sceneManager.RemoveScene(std::make_shared<Scene>("", sceneUuid));
    application.SetProject(nullptr);
}
