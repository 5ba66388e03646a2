#include "editor/TopBar.h"

#include "app/Application.h"
#include "app/Gettext.h"
#include "app/Paths.h"
#include "app/config/EngineConfig.h"
#include "app/gui/FileDialog.h"
#include "app/gui/GuiManager.h"
#include "app/gui/Icons.h"
#include "app/gui/MsgBox.h"
#include "editor/Workspaces.h"
#include "scene/SceneSerializer.h"
#include "scene/project/Project.h"

#include <GLFW/glfw3.h>
#include <fmt/format.h>
#include <imgui.h>
#include <spdlog/spdlog.h>

#include <cmath>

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
        if (ImGui::MenuItem(Corvantis::pgettext("Menu|Window|Workspaces|", "Save Current Workspace")))
            Workspaces::Save();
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

std::string TopBar::FormatCountdown(float remainingSeconds)
{
    const float minutes = std::floor(remainingSeconds / 60.0f);
    const int seconds = static_cast<int>(remainingSeconds) % 60;
    return fmt::format("Autosaving in: {:.0f}:{:02d}", minutes, seconds);
}

void TopBar::drawStatusStrip()
{
    Application& application = Application::Get();
    const std::string frameRate =
        fmt::format("FPS: {} | ({:.2f} ms)", application.timing.GetFPS(), application.timing.GetFrameTimeMs());
    const std::string workspace = Workspaces::GetCurrentName() + (Workspaces::IsTopologyOverride() ? "*" : "");
    const ImGuiStyle& style = ImGui::GetStyle();

    // Right-aligned: workspace, autosave icon, the three play buttons, frame rate.
    const float width = ImGui::CalcTextSize(workspace.c_str()).x + ImGui::CalcTextSize(ICON_CI_SAVE).x +
        3.0f * PlayButtonWidth + ImGui::CalcTextSize(frameRate.c_str()).x + 6.0f * style.ItemSpacing.x +
        style.WindowPadding.x;
    const float right = ImGui::GetWindowContentRegionMax().x;
    if (right - width > ImGui::GetCursorPosX())
        ImGui::SetCursorPosX(right - width);

    ImGui::TextUnformatted(workspace.c_str());
    ImGui::TextColored(ImVec4(0.7f, 0.9f, 1.0f, 1.0f), ICON_CI_SAVE);
    if (ImGui::IsItemHovered()) {
        ImGui::BeginTooltip();
        ImGui::Text("Autosaved: %s", application.lastAutosave.text.c_str());
        ImGui::TextUnformatted(FormatCountdown(application.timing.autosaveRemaining).c_str());
        ImGui::EndTooltip();
    }
    drawPlayControls();
    ImGui::TextUnformatted(frameRate.c_str());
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
    const std::string path = SceneSerializer::GetScenePath(scene->GetUUID());
    SceneSerializer::SaveResult saved{false, "the scene cannot be listed in the project file"};
    if (project->serializer.AddScenePath(path))
        saved = project->serializer.SaveScene(path, *scene);
    if (!saved) {
        spdlog::error("Could not save scene {} before playing; staying in edit mode: {}", scene->GetName(),
                      saved.error);
        // Pressing Play must not just seem to do nothing.
        using Corvantis::GUI::MsgBox;
        MsgBox::ShowMsgBox(Corvantis::gettext("Cannot play"),
                           fmt::format(fmt::runtime(Corvantis::gettext("The scene {} could not be saved, so playing "
                                                                       "did not start:\n{}")),
                                       scene->GetName(), saved.error),
                           MsgBox::Ok, nullptr);
        return false;
    }
    if (!project->projectFile->Save())
        spdlog::error("Could not save the project file after adding scene {}", scene->GetName());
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
