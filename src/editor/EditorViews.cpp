/*
 * Draws the editor views window each frame: a tab bar whose Edit tab binds the edit view's input
 * and then draws it, whose Game tab draws the game view, and a status line pinned to the window's
 * bottom. Each tab clears the input bindings when it opens, so controls bound by one tab do not
 * act in the other. screenToWorld and worldToScreen build a fresh mapping on every call from the
 * editor camera and whichever framebuffer the edit view registered.
 */
#include "editor/EditorViews.h"

#include "app/Application.h"
#include "app/gui/Window.h"
#include "editor/EditView.h"
#include "editor/GameView.h"
#include "render/ViewportMapping.h"

#include <imgui.h>

using Corvantis::Graphics::ViewportMapping;

namespace {

constexpr float StatusLineHeight = 30.0f;
constexpr ImU32 StatusLineBackground = 0x64000000;

void drawTabs(Application& application)
{
    // EndTabBar is reached only when the bar began, as ImGui requires.
    if (!ImGui::BeginTabBar("Views"))
        return;
    if (ImGui::BeginTabItem("Edit")) {
        // The edit view binds its input anew every frame it is shown.
        application.inputBindings.Clear();
        if (application.editView) {
            // Input is bound before Draw, so it tests against the rectangle the previous frame's
            // Draw recorded.
            application.editView->HandleInput();
            application.editView->Draw();
        }
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Game")) {
        application.inputBindings.Clear();
        if (application.gameView)
            application.gameView->Draw();
        ImGui::EndTabItem();
    }
    ImGui::EndTabBar();
}

void drawStatusLine(Application& application)
{
    const ImVec2 pos = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    // Pinned to the bottom: a window at y 107 that is 749 high puts the line at y 826.
    ImGui::SetCursorScreenPos(ImVec2(pos.x, pos.y + size.y - StatusLineHeight));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(8.0f, 4.0f));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, StatusLineBackground);
    if (ImGui::BeginChild("EditorBottomStatusBar", ImVec2(size.x, StatusLineHeight), true,
                          ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse)) {
        const Camera& camera = application.GetCamera();
        const auto scene = application.sceneManager.GetActiveScene();
        ImGui::SetCursorPos(ImVec2(4.0f, 4.0f));
        // "Cursor" shows the camera's pan and, in brackets, its zoom; editor mode 0 reads Edit and
        // any other value Game; with no active scene the name is blank.
        ImGui::Text("Cursor: (X: %.1f, Y: %.1f ) (%.1f) | Play State: %s | Editor Mode: %s | Scene: %s",
                    static_cast<double>(camera.GetPan().x), static_cast<double>(camera.GetPan().y),
                    static_cast<double>(camera.GetZoom()), application.playState == Playing ? "Playing" : "Stopped",
                    application.editorMode == 0 ? "Edit" : "Game", scene ? scene->GetName().c_str() : "");
    }
    ImGui::EndChild();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();
}

ViewportMapping sceneMapping()
{
    Application& application = Application::Get();
    // Without a registered framebuffer the mapping is default-constructed.
    if (application.sceneFramebuffer == nullptr)
        return {};
    return ViewportMapping::Of(application.GetCamera(), *application.sceneFramebuffer);
}

} // namespace

void DrawEditorViews()
{
    Application& application = Application::Get();
    // Before anything else: a mouse-look drag that ended while the Edit tab was not
    // shown must not leave the interface without the mouse.
    EditView::ReleaseMouseLook();
    // FirstUseEver applies these only when the window has no saved position and size.
    ImGui::SetNextWindowPos(ImVec2(763.0f, 107.0f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(1011.0f, 749.0f), ImGuiCond_FirstUseEver);
    // A window behind another tab of its dock is not begun at all, and a hidden one
    // would show none of its tabs anyway.
    if (Corvantis::GUI::Window::BeginWindow(EditorViewsTitle, nullptr,
                                            ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                                                ImGuiWindowFlags_NoCollapse)) {
        drawTabs(application);
        drawStatusLine(application);
    }
    // EndWindow runs whatever BeginWindow returned.
    Corvantis::GUI::Window::EndWindow(EditorViewsTitle);
}

glm::vec2 screenToWorld(const glm::vec2& screen) { return sceneMapping().ScreenToWorld(screen); }

glm::vec2 worldToScreen(const glm::vec3& world) { return sceneMapping().WorldToScreen(world); }
