/*
 * Holds the File menu's New Scene and Open Scene dialogs as function-local statics made on first
 * use, adds their two menu items, and draws both dialogs each frame. The shared helpers gate
 * everything on no scene being played: the menu items are disabled then, and BeginDialog closes a
 * dialog that is already open when play starts. NameTaken checks the loaded scenes before reading
 * the project's scene list through OpenSceneDialog.
 */
#include "editor/SceneDialogs.h"

#include "app/Application.h"
#include "app/Gettext.h"
#include "app/gui/Icons.h"
#include "editor/EditorUI.h"

#include <algorithm>
#include <cfloat>

namespace Corvantis::GUI {

namespace {

std::string fileMenuLabel(const char* icon, const char* text)
{
    // Only the menu text is translated, under the "Menu|File|" context; the icon is prefixed
    // untranslated.
    return std::string(icon) + " " + Corvantis::pgettext("Menu|File|", text);
}

} // namespace

NewSceneDialog& SceneDialogs::NewScene()
{
    static NewSceneDialog dialog;
    return dialog;
}

OpenSceneDialog& SceneDialogs::OpenScene()
{
    static OpenSceneDialog dialog;
    return dialog;
}

void SceneDialogs::DrawMenuItems()
{
    const bool changeable = ScenesChangeable();
    if (ImGui::MenuItem(fileMenuLabel(ICON_CI_SCREEN_FULL, "New Scene").c_str(), nullptr, false, changeable))
        NewScene().Open();
    if (ImGui::MenuItem(fileMenuLabel(ICON_CI_OPEN_PREVIEW, "Open Scene").c_str(), nullptr, false, changeable))
        OpenScene().Open();
}

void SceneDialogs::Draw()
{
    NewScene().Draw();
    OpenScene().Draw();
}

float SceneDialogs::MinimumWidth(const char* title)
{
    // The title, the close button beside it and the frame around both: a popup
    // that sizes itself to a short list would otherwise cut its own title.
    const ImGuiStyle& style = ImGui::GetStyle();
    // For example, a title 100 wide with inner spacing 4, font size 13 and frame padding 4 gives
    // 125; adding window padding 8 on each side gives 141, so the 240 of MinimumDialogWidth is
    // returned.
    const float titleBar =
        ImGui::CalcTextSize(title).x + style.ItemInnerSpacing.x + ImGui::GetFontSize() + 2.0f * style.FramePadding.x;
    return std::max(titleBar + 2.0f * style.WindowPadding.x, MinimumDialogWidth);
}

bool SceneDialogs::BeginDialog(const char* title, bool* open)
{
    ImGui::SetNextWindowSizeConstraints(ImVec2(MinimumWidth(title), 0.0f), ImVec2(FLT_MAX, FLT_MAX));
    // BeginModal opened the popup here, so the close below must still be balanced by EndModal
    // before returning false.
    if (!Window::BeginModal(title, open, ImGuiWindowFlags_AlwaysAutoResize))
        return false;
    if (ScenesChangeable())
        return true;
    Window::CloseModal(open);
    Window::EndModal(title);
    return false;
}

// Any editorMode other than zero makes scenes unchangeable.
bool SceneDialogs::ScenesChangeable() { return Application::Get().editorMode == 0; }

void SceneDialogs::Activate(const std::string& uuid)
{
    Application& application = Application::Get();
    // The selection belongs to the scene that is left.
    application.editorUI->hierarchy.ClearSelection();
    application.sceneManager.SetActiveScene(uuid);
}

bool SceneDialogs::NameTaken(const std::string& name)
{
    const auto& loaded = Application::Get().sceneManager.GetScenes();
    const bool isLoaded = std::any_of(loaded.begin(), loaded.end(),
                                      [&name](const auto& scene) { return scene.second->GetName() == name; });
    if (isLoaded)
        return true;
    // The project's list is read only when no loaded scene already has the name.
    const auto listed = OpenSceneDialog::ReadList();
    return std::any_of(listed.begin(), listed.end(), [&name](const auto& scene) { return scene.name == name; });
}

} // namespace Corvantis::GUI
