/*
 * Draws the editor's main menu bar each frame and acts on what is picked in it. Items flip open
 * flags held by GuiManager, open the project file dialog, add components to the inspected entity,
 * save the style or end the process. Labels go through pgettext with a context built from "Menu|"
 * and the menu names, so the same word can be translated differently in each menu. After the bar,
 * Show draws GuiManager's windows and the scene dialogs whether or not the bar began. ReserveRoom
 * is called on its own, before anything is laid out below the bar.
 */
#include "editor/TopBar.h"

#include "app/Application.h"
#include "app/Gettext.h"
#include "app/Paths.h"
#include "app/Utils.h"
#include "app/config/EngineConfig.h"
#include "app/gui/FileDialog.h"
#include "app/gui/GuiManager.h"
#include "app/gui/Icons.h"
#include "editor/EditorUI.h"
#include "editor/PlayControls.h"
#include "editor/ProjectScenes.h"
#include "editor/SceneDialogs.h"
#include "editor/StatusStrip.h"
#include "editor/Workspaces.h"
#include "editor/WorkspacesMenu.h"
#include "scene/ecs/ComponentRegistry.h"

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <spdlog/spdlog.h>

#include <cstdlib>

namespace Corvantis::GUI {

namespace {

// A menu item's label: the icon, a space and the text translated in its menu's context.
std::string itemLabel(const char* icon, const char* context, const char* text)
{
    // Only the text is translated; the icon glyph is put in front unchanged, e.g. the icon, a
    // space, then the translation of "Quit" in the context "Menu|File|".
    return std::string(icon) + " " + Corvantis::pgettext(context, text);
}

// All menu titles share the context "Menu|". The result says whether the menu is open, and callers
// call ImGui::EndMenu only when it is true.
bool beginMenu(const char* title) { return ImGui::BeginMenu(Corvantis::pgettext("Menu|", title)); }

// An item that shows and toggles a window's open flag.
void checkItem(const char* icon, const char* context, const char* text, bool* open)
{
    // Given a bool pointer, MenuItem shows a check mark while *open is true and flips it when
    // clicked, so the window opens or closes from the next draw on.
    ImGui::MenuItem(itemLabel(icon, context, text).c_str(), nullptr, open);
}

void chooseProject()
{
    GuiManager& manager = GuiManager::Get();
    // The modal dialog starts in the default project folder from the engine settings and suggests
    // project.corvantis as the file name.
    FileDialog::Config config =
        manager.MakeFileDialogConfig(EngineConfig::GetData().defaultProjectPath, FileDialog::FlagModal);
    config.fileName = "project.corvantis";
    // The callback is registered under "ChooseProject", the same key that names the dialog opened
    // below.
    manager.OpenFileDialog(
        "ChooseProject",
        [](bool accepted, void* chosen) {
            // Only an accepted choice opens a project. chosen is read as a std::string holding the
            // picked path, and a configuration error goes to configErrorDialog.
            if (accepted)
                Application::Get().OpenProject(*static_cast<std::string*>(chosen),
                                               &GuiManager::Get().configErrorDialog);
        },
        ImGuiWindowFlags_NoCollapse, ImVec2(800.0f, 500.0f));
    FileDialog::Get().Open("ChooseProject", "Choose Project File", ".corvantis", config);
}

// The entity the Entity menu acts on: the one the inspector shows.
std::shared_ptr<Entity> entityMenuTarget() { return Application::Get().editorUI->details.GetTarget(); }

// One item per component type; choosing one adds a new component of it to the
// entity, which refuses a second one of a single-instance type (and logs why).
void componentItems(const std::vector<Corvantis::ECS::ComponentInfo*>& records, Entity& target)
{
    for (const Corvantis::ECS::ComponentInfo* record : records) {
        // Null records are skipped. MenuItem is true only for the item clicked this frame, so only
        // that type gets a component.
        if (record == nullptr || !ImGui::MenuItem(record->name.c_str()))
            continue;
        // Each new component is made by its type's factory with a fresh UUID before the entity
        // takes ownership of it.
        std::shared_ptr<Corvantis::ECS::Component> component = record->factory->Create(Utils::GenerateUUID());
        target.AddComponent(std::move(component));
    }
}

} // namespace

void TopBar::Show()
{
    // BeginMainMenuBar is false when the bar is not drawn, and EndMainMenuBar is paired only with
    // true.
    if (ImGui::BeginMainMenuBar()) {
        drawFileMenu();
        drawEntityMenu();
        drawSettingsMenu();
        drawWindowMenu();
        drawHelpMenu();
        if (Application::Get().showDebugMenu)
            drawDebugMenu();
        // Drawn after the menus inside the bar, so it takes the room left on the right.
        drawStatusStrip();
        ImGui::EndMainMenuBar();
    }
    // Outside the if, so the floating windows and dialogs are drawn every frame even when the bar
    // is not.
    GuiManager::Get().Draw();
    SceneDialogs::Draw();
}

void TopBar::drawFileMenu()
{
    if (!beginMenu("File"))
        return;
    GuiManager& manager = GuiManager::Get();
    // No other project while a scene is played: Stop reads it back from the open one.
    const bool projectReplaceable = ProjectScenes::CanReplaceProject();
    // The last argument enables the item: while projectReplaceable is false it is greyed and
    // cannot be clicked. Choosing it flips the wizard's open flag.
    if (ImGui::MenuItem(itemLabel(ICON_CI_ADD, "Menu|File|", "New Project").c_str(), nullptr, false,
                        projectReplaceable))
        manager.projectWizard.open = !manager.projectWizard.open;
    if (ImGui::MenuItem(itemLabel(ICON_CI_FOLDER_OPENED, "Menu|File|", "Open Project").c_str(), nullptr, false,
                        projectReplaceable))
        chooseProject();
    SceneDialogs::DrawMenuItems();
    if (ImGui::MenuItem(itemLabel(ICON_CI_STAR_EMPTY, "Menu|File|", "Welcome Screen").c_str(), nullptr, false,
                        projectReplaceable))
        manager.welcomeScreen.open = !manager.welcomeScreen.open;
    // Sets GLFW's close flag on the main window rather than destroying anything here.
    if (ImGui::MenuItem(itemLabel(ICON_CI_CLOSE_ALL, "Menu|File|", "Quit").c_str()))
        glfwSetWindowShouldClose(Application::Get().GetWindow(), GLFW_TRUE);
    ImGui::EndMenu();
}

void TopBar::drawEntityMenu()
{
    if (!beginMenu("Entity"))
        return;
    const std::shared_ptr<Entity> target = entityMenuTarget();
    if (!target) {
        // A disabled item explains why the menu is empty. EndMenu is still needed because
        // BeginMenu succeeded.
        ImGui::MenuItem(Corvantis::gettext("No entity selected"), nullptr, false, false);
        ImGui::EndMenu();
        return;
    }
    constexpr const char* Context = "Menu|Entity|AddComponent|";
    if (ImGui::BeginMenu(Corvantis::pgettext(Context, "Add Component"))) {
        auto& registry = Corvantis::ECS::ComponentRegistry::Get();
        // One type can appear under Favourites, All and its category alike, and each click adds
        // one component.
        if (ImGui::BeginMenu(Corvantis::pgettext(Context, "Favourites"))) {
            componentItems(registry.favourites, *target);
            ImGui::EndMenu();
        }
        if (ImGui::BeginMenu(Corvantis::pgettext(Context, "All"))) {
            componentItems(registry.GetAll(), *target);
            ImGui::EndMenu();
        }
        ImGui::Separator();
        // Category names are shown as stored, without translation.
        for (const auto& [category, records] : registry.componentsByCategory) {
            if (ImGui::BeginMenu(category.c_str())) {
                componentItems(records, *target);
                ImGui::EndMenu();
            }
        }
        ImGui::Separator();
        // Opens the inspector's add-component dialog instead of adding a component directly.
        if (ImGui::MenuItem(Corvantis::pgettext(Context, "Add Component...")))
            Application::Get().editorUI->details.addComponentDialog.open = true;
        ImGui::EndMenu();
    }
    ImGui::EndMenu();
}

void TopBar::drawSettingsMenu()
{
    if (!beginMenu("Settings"))
        return;
    GuiManager& manager = GuiManager::Get();
    checkItem(ICON_CI_SETTINGS, "Menu|Settings|", "Project Settings", &manager.projectSettings.open);
    checkItem(ICON_CI_EDIT, "Menu|Settings|", "Style Editor", &manager.showStyleEditor);
    checkItem(ICON_CI_SETTINGS_GEAR, "Menu|Settings|", "Preferences", &manager.preferences.open);
    ImGui::EndMenu();
}

void TopBar::drawWindowMenu()
{
    if (!beginMenu("Window"))
        return;
    GuiManager& manager = GuiManager::Get();
    checkItem(ICON_CI_DEVICE_CAMERA_VIDEO, "Menu|Window|", "Animation", &manager.animation.open);
    checkItem(ICON_CI_PACKAGE, "Menu|Window|", "Package Manager", &manager.packageManager.open);
    checkItem(ICON_CI_FILE_TEXT, "Menu|Window|", "Log", &manager.log.open);
    checkItem(ICON_CI_GIT_COMMIT, "Menu|Window|", "Version Control", &manager.versionControl.open);
    if (ImGui::MenuItem(itemLabel(ICON_CI_SAVE, "Menu|Window|", "Save Layout").c_str())) {
        // The style goes to the theme file named in the appearance settings, under the config
        // directory, and the popup then confirms the save.
        const std::string themeFile = EngineConfig::GetData().appearance.themeFile;
        Application::Get().style.Save((Paths::GetConfigDirectory() / themeFile).string());
        ImGui::OpenPopup("LayoutSavePopup");
    }
    // BeginPopup draws only after OpenPopup has fired with the same ID in this menu's scope.
    if (ImGui::BeginPopup("LayoutSavePopup")) {
        ImGui::TextUnformatted("Saved editor layout");
        ImGui::EndPopup();
    }
    if (ImGui::BeginMenu(itemLabel(ICON_CI_BLANK, "Menu|Window|", "Workspaces").c_str())) {
        WorkspacesMenu::DrawItems();
        ImGui::EndMenu();
    }
    ImGui::EndMenu();
}

void TopBar::drawHelpMenu()
{
    if (!beginMenu("Help"))
        return;
    checkItem(ICON_CI_INFO, "Menu|Help|", "About", &GuiManager::Get().about.open);
    ImGui::EndMenu();
}

void TopBar::drawDebugMenu()
{
    if (!beginMenu("Internal Debug"))
        return;
    if (ImGui::MenuItem(itemLabel(ICON_CI_DEBUG, "Menu|Internal Debug|", "ImGui Demo").c_str()))
        GuiManager::Get().ToggleDemoWindow();
    ImGui::Separator();
    // Ends the editor the way a fault would, to try what follows a crash (the log
    // file, the settings left behind); the log says it was asked for.
    if (ImGui::MenuItem(itemLabel(ICON_CI_ERROR, "Menu|Internal Debug|", "Simulate Crash").c_str())) {
        // The log is flushed first because std::abort runs no destructors or exit handlers, so
        // lines still buffered would be lost.
        spdlog::critical("Simulated crash chosen in the Internal Debug menu");
        spdlog::default_logger()->flush();
        std::abort();
    }
    ImGui::EndMenu();
}

void TopBar::drawStatusStrip()
{
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    // Room for three play buttons and the two gaps between them; e.g. with buttons 30 px wide and
    // 8 px spacing, 3*30 + 2*8 = 106 px.
    StatusStrip::Draw(&PlayControls::Draw, 3.0f * PlayControls::ButtonWidth + 2.0f * spacing);
}

void TopBar::ReserveRoom()
{
    // The height the library's main menu bar takes.
    const float height = ImGui::GetFrameHeight();
    // WorkOffsetMin is not on the public viewport type; the cast to the internal ImGuiViewportP
    // reaches it.
    auto* viewport = static_cast<ImGuiViewportP*>(ImGui::GetMainViewport());
    // An offset that is already at least the bar's height, set here before or by the library, is
    // left alone. Calling this every frame is therefore harmless and never shrinks a larger
    // offset.
    if (viewport->WorkOffsetMin.y >= height)
        return;
    viewport->WorkOffsetMin.y = height;
    // Changing WorkOffsetMin alone does not move the work area. UpdateWorkRect recomputes it, so
    // the layout below sees the reduced area in this same frame.
    viewport->UpdateWorkRect();
}

} // namespace Corvantis::GUI
