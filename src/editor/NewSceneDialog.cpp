/*
 * Runs the New Scene popup. Draw shows a name field with Cancel and Create buttons. Create, also
 * reached with Enter, checks the name, adds an empty scene with a fresh UUID to the scene manager
 * and activates it. A refusal is kept in problem and shown until the text is edited or the dialog
 * is opened again.
 */
#include "editor/NewSceneDialog.h"

#include "app/Application.h"
#include "app/Utils.h"
#include "editor/SceneDialogs.h"

#include <imgui.h>

#include <memory>

namespace Corvantis::GUI {

void NewSceneDialog::Open()
{
    open = true;
    problem.reset();
}

void NewSceneDialog::Draw()
{
    if (!SceneDialogs::BeginDialog(Title, &open))
        return;
    ImGui::TextUnformatted("Scene Name: ");
    ImGui::SameLine();
    if (ImGui::IsWindowAppearing())
        ImGui::SetKeyboardFocusHere();
    // EnterReturnsTrue makes entered true only on Enter in the field, so Enter does what Create
    // does.
    const bool entered = ImGui::InputText("##SceneName", name, sizeof name, ImGuiInputTextFlags_EnterReturnsTrue);
    if (ImGui::IsItemEdited())
        problem.reset();
    if (ImGui::Button("Cancel")) {
        name[0] = '\0';
        problem.reset();
        CloseModal(&open);
    }
    ImGui::SameLine();
    if (ImGui::Button("Create") || entered)
        create();
    if (problem)
        ImGui::TextColored(SceneDialogs::ProblemColour, "%s", problem->c_str());
    EndModal(Title);
}

void NewSceneDialog::create()
{
    problem = Create(name);
    if (problem)
        return;
    name[0] = '\0';
    CloseModal(&open);
}

std::optional<std::string> NewSceneDialog::Create(const std::string& name)
{
    if (!SceneDialogs::ScenesChangeable())
        return SceneDialogs::WhilePlaying;
    // A name of nothing but spaces and tabs, or an empty one, is refused.
    if (name.find_first_not_of(" \t") == std::string::npos)
        return "Invalid scene name.";
    const std::string taken = "A scene named \"" + name + "\" already exists.";
    if (SceneDialogs::NameTaken(name))
        return taken;
    auto scene = std::make_shared<Scene>(name, Utils::GenerateUUID());
    const std::string uuid = scene->GetUUID();
    // The manager can still refuse after NameTaken passed; the same message is returned then.
    if (!Application::Get().sceneManager.AddScene(std::move(scene)))
        return taken;
    SceneDialogs::Activate(uuid);
    return std::nullopt;
}

} // namespace Corvantis::GUI
