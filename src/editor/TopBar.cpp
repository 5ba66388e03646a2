#include "editor/TopBar.h"

#include "app/Application.h"
#include "app/Gettext.h"
#include "app/Paths.h"
#include "app/config/EngineConfig.h"
#include "app/gui/FileDialog.h"
#include "app/gui/GuiManager.h"
#include "app/gui/Icons.h"
#include "editor/SceneDialogs.h"
#include "editor/StatusStrip.h"
#include "editor/WorkspacesMenu.h"
#include "scene/SceneSerializer.h"
#include "scene/project/Project.h"

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <spdlog/spdlog.h>

namespace Corvantis::GUI {

namespace {

constexpr float PlayButtonWidth = 80.0f;

// A menu item's label: the icon, a space and the text translated in its menu's context.
std::string itemLabel(const char* icon, const char* context, const char* text)
{
    return std::string(icon) + " " + Corvantis::pgettext(context, text);
}

bool beginMenu(const char* title) { return ImGui::BeginMenu(Corvantis::pgettext("Menu|", title)); }

// An item that shows and toggles a window's open flag.
void checkItem(const char* icon, const char* context, const char* text, bool* open)
{
    ImGui::MenuItem(itemLabel(icon, context, text).c_str(), nullptr, open);
}

void chooseProject()
{
    GuiManager& manager = GuiManager::Get();
    FileDialog::Config config =
        manager.MakeFileDialogConfig(EngineConfig::GetData().defaultProjectPath, FileDialog::FlagModal);
    config.fileName = "project.corvantis";
    manager.OpenFileDialog(
        "ChooseProject",
        [](bool accepted, void* chosen) {
            if (accepted)
                Application::Get().OpenProject(*static_cast<std::string*>(chosen),
                                               &GuiManager::Get().configErrorDialog);
        },
        ImGuiWindowFlags_NoCollapse, ImVec2(800.0f, 500.0f));
    FileDialog::Get().Open("ChooseProject", "Choose Project File", ".corvantis", config);
}

} // namespace

void TopBar::Show()
{
    if (ImGui::BeginMainMenuBar()) {
        drawFileMenu();
        drawSettingsMenu();
        drawWindowMenu();
        drawHelpMenu();
        if (Application::Get().showDebugMenu)
            drawDebugMenu();
        drawStatusStrip();
        ImGui::EndMainMenuBar();
    }
    GuiManager::Get().Draw();
    SceneDialogs::Draw();
}

void TopBar::drawFileMenu()
{
    if (!beginMenu("File"))
        return;
    GuiManager& manager = GuiManager::Get();
    if (ImGui::MenuItem(itemLabel(ICON_CI_ADD, "Menu|File|", "New Project").c_str()))
        manager.projectWizard.open = !manager.projectWizard.open;
    if (ImGui::MenuItem(itemLabel(ICON_CI_FOLDER_OPENED, "Menu|File|", "Open Project").c_str()))
        chooseProject();
    SceneDialogs::DrawMenuItems();
    if (ImGui::MenuItem(itemLabel(ICON_CI_STAR_EMPTY, "Menu|File|", "Welcome Screen").c_str()))
        manager.welcomeScreen.open = !manager.welcomeScreen.open;
    if (ImGui::MenuItem(itemLabel(ICON_CI_CLOSE_ALL, "Menu|File|", "Quit").c_str()))
        glfwSetWindowShouldClose(Application::Get().GetWindow(), GLFW_TRUE);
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
        const std::string themeFile = EngineConfig::GetData().appearance.themeFile;
        Application::Get().style.Save((Paths::GetConfigDirectory() / themeFile).string());
        ImGui::OpenPopup("LayoutSavePopup");
    }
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
    ImGui::EndMenu();
}

void TopBar::drawStatusStrip()
{
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    StatusStrip::Draw(&TopBar::drawPlayControls, 3.0f * PlayButtonWidth + 2.0f * spacing);
}

void TopBar::drawPlayControls()
{
    Application& application = Application::Get();
    const ImVec2 size(PlayButtonWidth, 0.0f);
    const bool running = application.playState == Playing || application.playState == Paused;
    if (ImGui::Button(running ? "Stop" : "Play", size))
        running ? Stop() : Play();

    const bool canPause = application.playState == Playing || application.playState == Paused;
    ImGui::BeginDisabled(!canPause);
    if (ImGui::Button(application.playState == Paused ? "Resume" : "Pause", size))
        application.playState == Paused ? Resume() : Pause();
    ImGui::EndDisabled();

    ImGui::BeginDisabled(application.playState != Paused);
    if (ImGui::Button("Step", size))
        Step();
    ImGui::EndDisabled();
}

void TopBar::Play()
{
    Application& application = Application::Get();
    if (!saveSceneForPlay())
        return;
    application.playState = Playing;
    application.editorMode = 1;
}

void TopBar::Stop()
{
    Application& application = Application::Get();
    application.playState = Stopped;
    restoreSceneAfterPlay();
    application.editorMode = 0;
}

bool TopBar::saveSceneForPlay()
{
    Application& application = Application::Get();
    const auto project = application.GetProject();
    const auto scene = application.sceneManager.GetActiveScene();
    if (!project || !scene) {
        spdlog::warn("No project is open: the scene will not be restored when play stops");
        return true;
    }
    // Play runs on the live scene; Stop reads back what is written here. If it
    // cannot be written, playing would lose the edits, so play does not start.
    if (project->StoreScene(*scene) == Corvantis::Project::Project::StoreOutcome::SceneNotWritten) {
        spdlog::error("Could not save scene {} before playing; staying in edit mode", scene->GetName());
        return false;
    }
    return true;
}

void TopBar::restoreSceneAfterPlay()
{
    Application& application = Application::Get();
    const auto project = application.GetProject();
    const auto playing = application.sceneManager.GetActiveScene();
    if (!project || !playing)
        return;
    auto saved = project->serializer.LoadScene(SceneSerializer::GetScenePath(playing->GetUUID()));
    // A scene file that cannot be read never replaces the live scene with an empty one.
    if (!saved) {
        spdlog::error("Could not reload scene {} after playing; keeping the played state", playing->GetName());
        return;
    }
    const std::string uuid = saved->GetUUID();
    application.sceneManager.RemoveScene(playing);
    application.sceneManager.AddScene(std::make_shared<Scene>(std::move(*saved)));
    application.sceneManager.SetActiveScene(uuid);
}

void TopBar::Pause() { Application::Get().playState = Paused; }

void TopBar::Resume() { Application::Get().playState = Playing; }

void TopBar::Step()
{
    Application::Get().playState = SingleStep;
    spdlog::info("Stepped one frame");
}

} // namespace Corvantis::GUI
