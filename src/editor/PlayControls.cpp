#include "editor/PlayControls.h"

#include "app/Application.h"
#include "app/Gettext.h"
#include "app/gui/MsgBox.h"
#include "editor/EditView.h"
#include "editor/EditorUI.h"
#include "scene/SceneSerializer.h"
#include "scene/project/Project.h"

#include <fmt/format.h>
#include <imgui.h>
#include <spdlog/spdlog.h>

namespace Corvantis::GUI {

namespace {

bool running(PlayState state) { return state == Playing || state == Paused; }

// The UUID of the entity the views have selected, now unselected; empty without one.
std::string takeSelection()
{
    Application& application = Application::Get();
    const auto selected = application.editView ? application.editView->target.lock() : nullptr;
    application.editorUI->hierarchy.ClearSelection();
    return selected ? selected->uuid : std::string();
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
    // The scene is written first and listed only then (one way with autosave); a
    // project file that cannot be saved after that is logged by the project.
    std::string reason;
    using StoreOutcome = Corvantis::Project::Project::StoreOutcome;
    const StoreOutcome stored = project->StoreScene(*scene, &reason);
    if (stored == StoreOutcome::SceneNotWritten) {
        spdlog::error("Could not save scene {} before playing; staying in edit mode: {}", scene->GetName(), reason);
        // Pressing Play must not just seem to do nothing.
        MsgBox::ShowMsgBox(Corvantis::gettext("Cannot play"),
                           fmt::format(fmt::runtime(Corvantis::gettext("The scene {} could not be saved, so playing "
                                                                       "did not start:\n{}")),
                                       scene->GetName(), reason),
                           MsgBox::Ok, nullptr);
        return false;
    }
    playedScene = scene->GetUUID();
    playedSceneStored = stored == StoreOutcome::Stored;
    return true;
}

void PlayControls::Stop()
{
    Application& application = Application::Get();
    application.playState = Stopped;
    const std::string selected = takeSelection();
    restorePlayedScene();
    application.editorMode = 0;
    // A root entity is selected again; one that was a child is not.
    if (!selected.empty())
        application.editorUI->hierarchy.SelectByUUID(selected);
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
    // Read from files the project file does not list yet: still to be stored.
    if (!playedSceneStored)
        saved->SetStoredForm(std::nullopt);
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
