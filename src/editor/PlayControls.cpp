#include "editor/PlayControls.h"

#include "app/Application.h"
#include "editor/EditView.h"
#include "scene/SceneSerializer.h"
#include "scene/project/Project.h"

#include <imgui.h>
#include <spdlog/spdlog.h>

namespace Corvantis::GUI {

namespace {

bool running(PlayState state) { return state == Playing || state == Paused; }

// The root entity of the active scene with that UUID, or null.
std::shared_ptr<Entity> findRoot(const std::string& uuid)
{
    const auto scene = Application::Get().sceneManager.GetActiveScene();
    if (!scene || uuid.empty())
        return nullptr;
    for (const auto& entity : scene->GetEntities())
        if (entity->uuid == uuid)
            return entity;
    return nullptr;
}

std::string takeSelection()
{
    Application& application = Application::Get();
    if (!application.editView)
        return {};
    const auto selected = application.editView->target.lock();
    application.editView->target.reset();
    return selected ? selected->uuid : std::string();
}

void restoreSelection(const std::string& uuid)
{
    Application& application = Application::Get();
    if (const auto entity = findRoot(uuid); entity && application.editView)
        application.editView->target = entity;
}

} // namespace

void PlayControls::Draw()
{
    Application& application = Application::Get();
    const ImVec2 size(ButtonWidth, 0.0f);
    // Without a project there is no folder to keep the scene in while it plays.
    const bool hasProject = application.GetProject() != nullptr;

    ImGui::BeginDisabled(!hasProject);
    if (ImGui::Button(running(application.playState) ? "Stop" : "Play", size))
        running(application.playState) ? Stop() : Play();
    ImGui::EndDisabled();

    ImGui::BeginDisabled(!running(application.playState));
    if (ImGui::Button(application.playState == Paused ? "Resume" : "Pause", size))
        application.playState == Paused ? Resume() : Pause();
    ImGui::EndDisabled();

    ImGui::BeginDisabled(application.playState != Paused);
    if (ImGui::Button("Step", size))
        Step();
    ImGui::EndDisabled();
}

void PlayControls::Play()
{
    if (!saveForPlay())
        return;
    Application& application = Application::Get();
    application.playState = Playing;
    application.editorMode = 1;
}

bool PlayControls::saveForPlay()
{
    Application& application = Application::Get();
    const auto project = application.GetProject();
    const auto scene = application.sceneManager.GetActiveScene();
    if (!project || !scene) {
        spdlog::warn("Play needs an open project and an active scene: staying in edit mode");
        return false;
    }
    // Listed only once written, so the project file never names a scene file that
    // failed; a scene already listed stays listed once.
    const std::string path = SceneSerializer::GetScenePath(scene->GetUUID());
    if (!project->serializer.SaveScene(path, *scene) || !project->serializer.AddScenePath(path)) {
        spdlog::error("Could not save scene {} before playing; staying in edit mode", scene->GetName());
        return false;
    }
    if (!project->projectFile->Save())
        spdlog::error("Could not save the project file after adding scene {}", scene->GetName());
    playedScene = scene->GetUUID();
    return true;
}

void PlayControls::Stop()
{
    Application& application = Application::Get();
    application.playState = Stopped;
    const std::string selected = takeSelection();
    restorePlayedScene();
    application.editorMode = 0;
    restoreSelection(selected);
}

void PlayControls::restorePlayedScene()
{
    Application& application = Application::Get();
    const auto project = application.GetProject();
    if (!project || playedScene.empty()) {
        spdlog::error("No scene file to return to: the scene stays as played");
        return;
    }
    auto saved = project->serializer.LoadScene(SceneSerializer::GetScenePath(playedScene));
    if (!saved) {
        spdlog::error("Could not reload scene {} after playing; keeping the played state", playedScene);
        return;
    }
    SceneManager& scenes = application.sceneManager;
    const auto held = scenes.GetScenes().find(playedScene);
    const std::shared_ptr<Scene> played = held != scenes.GetScenes().end() ? held->second : nullptr;
    if (played)
        scenes.RemoveScene(played);
    if (!scenes.AddScene(std::make_shared<Scene>(std::move(*saved)))) {
        spdlog::error("Could not put scene {} back: another loaded scene has its name", playedScene);
        if (played)
            scenes.AddScene(played);
    }
    scenes.SetActiveScene(playedScene);
}

void PlayControls::Pause() { Application::Get().playState = Paused; }

void PlayControls::Resume() { Application::Get().playState = Playing; }

void PlayControls::Step()
{
    Application::Get().playState = SingleStep;
    spdlog::info("Stepped one frame");
}

} // namespace Corvantis::GUI
