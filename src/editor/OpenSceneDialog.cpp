/*
 * Runs the Open Scene popup. Open records whether a project is open and reads the project's scene
 * headers into scenes. Draw gives one button per listed scene. Activate switches to the chosen
 * scene, loading it from its file only when the scene manager holds no scene with that UUID. A
 * failed choice keeps the dialog open with the reason shown under the buttons.
 */
#include "editor/OpenSceneDialog.h"

#include "app/Application.h"
#include "editor/SceneDialogs.h"
#include "scene/project/Project.h"

#include <imgui.h>
#include <spdlog/spdlog.h>

#include <memory>

namespace Corvantis::GUI {

void OpenSceneDialog::Open()
{
    projectOpen = Application::Get().GetProject() != nullptr;
    scenes = ReadList();
    problem.reset();
    open = true;
}

std::vector<OpenSceneDialog::Listed> OpenSceneDialog::ReadList()
{
    std::vector<Listed> listed;
    const auto project = Application::Get().GetProject();
    if (!project)
        return listed;
    for (const std::string& path : project->projectFile->data.paths.scenes) {
        // This load passes true, unlike the full load in Activate, and only the name, UUID and
        // path are kept from its result.
        const auto header = project->serializer.LoadScene(path, true);
        if (header)
            listed.push_back({header->GetName(), header->GetUUID(), path});
        else
            spdlog::warn("The scene '{}' is left out of the Open Scene list", path);
    }
    return listed;
}

void OpenSceneDialog::Draw()
{
    if (!SceneDialogs::BeginDialog(Title, &open))
        return;
    if (!projectOpen)
        ImGui::TextUnformatted("No project is open.");
    else if (scenes.empty())
        ImGui::TextUnformatted("The project has no saved scenes yet.");
    for (const Listed& scene : scenes) {
        // The path, not the name, is the ID scope, so two scenes with the same name still get
        // separate buttons.
        ImGui::PushID(scene.path.c_str());
        if (ImGui::Button(scene.name.empty() ? "(unnamed)" : scene.name.c_str())) {
            problem = Activate(scene);
            if (!problem)
                CloseModal(&open);
        }
        ImGui::PopID();
    }
    if (ImGui::Button("Cancel"))
        CloseModal(&open);
    if (problem)
        ImGui::TextColored(SceneDialogs::ProblemColour, "%s", problem->c_str());
    EndModal(Title);
}

std::optional<std::string> OpenSceneDialog::Activate(const Listed& scene)
{
    if (!SceneDialogs::ScenesChangeable())
        return SceneDialogs::WhilePlaying;
    SceneManager& manager = Application::Get().sceneManager;
    if (manager.GetScenes().contains(scene.uuid)) {
        SceneDialogs::Activate(scene.uuid);
        return std::nullopt;
    }
    const auto project = Application::Get().GetProject();
    if (!project)
        return "No project is open.";
    auto loaded = project->serializer.LoadScene(scene.path);
    if (!loaded)
        return "The scene \"" + scene.name + "\" could not be read. See the log for details.";
    const std::string uuid = loaded->GetUUID();
    const std::string name = loaded->GetName();
    // The UUID read from the file is checked against the manager again, since it need not match
    // the listed one. A refusal from AddScene is reported to the user as a name clash.
    if (!manager.GetScenes().contains(uuid) && !manager.AddScene(std::make_shared<Scene>(std::move(*loaded))))
        return "Another open scene is named \"" + name + "\".";
    SceneDialogs::Activate(uuid);
    return std::nullopt;
}

} // namespace Corvantis::GUI
