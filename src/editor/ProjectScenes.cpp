#include "editor/ProjectScenes.h"

#include "app/Application.h"
#include "app/Gettext.h"
#include "app/gui/GuiManager.h"
#include "app/gui/MsgBox.h"
#include "editor/EditorUI.h"
#include "scene/SceneSerializer.h"
#include "scene/project/Project.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Corvantis::GUI {

namespace {

bool holdsNothingToKeep(Scene& scene, const Project::Project& project)
{
    const auto& listed = project.projectFile->data.paths.scenes;
    const std::string path = SceneSerializer::GetScenePath(scene.GetUUID());
    return scene.GetEntities().empty() && std::find(listed.begin(), listed.end(), path) == listed.end();
}

// The held scenes in a fixed order (by name), so that scenes new to the project
// are listed in its file the same way every time.
std::vector<std::shared_ptr<Scene>> heldScenes()
{
    std::vector<std::shared_ptr<Scene>> scenes;
    for (const auto& [uuid, scene] : Application::Get().sceneManager.GetScenes())
        scenes.push_back(scene);
    std::sort(scenes.begin(), scenes.end(), [](const auto& a, const auto& b) {
        return a->GetName() != b->GetName() ? a->GetName() < b->GetName() : a->GetUUID() < b->GetUUID();
    });
    return scenes;
}

void showUnsaved(const std::vector<std::string>& names)
{
    std::string list;
    for (const std::string& name : names)
        list += "\n" + name;
    MsgBox::ShowMsgBox(Corvantis::gettext("Scenes not saved"),
                       fmt::format(fmt::runtime(Corvantis::gettext("These scenes could not be saved, so their changes "
                                                                   "are lost:{}\n\nSee the log for details.")),
                                   list),
                       MsgBox::Ok, nullptr);
}

} // namespace

bool ProjectScenes::CanReplaceProject() { return Application::Get().editorMode == 0; }

bool ProjectScenes::Store(Scene& scene, const Project::Project& project)
{
    // Its files already hold it; written again they could only change form.
    return project.serializer.IsUnchanged(scene) || holdsNothingToKeep(scene, project) ||
        project.StoreScene(scene) == Project::Project::StoreOutcome::Stored;
}

bool ProjectScenes::StoreAll(bool showFailures)
{
    Application& application = Application::Get();
    const auto project = application.GetProject();
    if (!project || application.editorMode != 0)
        return true;
    std::vector<std::string> unsaved;
    for (const std::shared_ptr<Scene>& scene : heldScenes()) {
        if (!Store(*scene, *project))
            unsaved.push_back(scene->GetName());
    }
    if (unsaved.empty())
        return true;
    spdlog::error("{} of the project's scenes could not be saved; their changes are lost", unsaved.size());
    if (showFailures)
        showUnsaved(unsaved);
    return false;
}

void ProjectScenes::LeaveProject()
{
    if (!Application::Get().GetProject())
        return;
    StoreAll(true);
    ReleaseScenes();
}

void ProjectScenes::ReleaseScenes()
{
    Application& application = Application::Get();
    application.editorUI->hierarchy.ClearSelection();
    // A driver handed over from an entity writes its sequences into the project
    // that is open, which would no longer be theirs.
    GuiManager::Get().animation.SetDriver(nullptr);
    application.sceneManager = SceneManager();
}

} // namespace Corvantis::GUI
