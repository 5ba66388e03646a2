#include "editor/EditorUI.h"

#include "app/Application.h"
#include "app/gui/Window.h"
#include "editor/EditView.h"
#include "editor/GameView.h"
#include "editor/TopBar.h"

#include <imgui.h>

void EditorUI::Draw()
{
    if (showViews)
        drawViews();
    if (showHierarchy)
        hierarchy.Draw();
    if (showDetails && details.open)
        details.Draw();
    Corvantis::GUI::TopBar::Show();
    autoSave.Draw();
}

void EditorUI::drawViews()
{
    Application& application = Application::Get();
    ImGui::SetNextWindowPos(ImVec2(763.0f, 107.0f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(1011.0f, 749.0f), ImGuiCond_FirstUseEver);
    Corvantis::GUI::Window::BeginWindow("Editor", nullptr,
                                        ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                                            ImGuiWindowFlags_NoCollapse);
    if (ImGui::BeginTabBar("Views")) {
        if (ImGui::BeginTabItem("Edit")) {
            if (application.editView)
                application.editView->Draw();
            ImGui::EndTabItem();
        }
        if (ImGui::BeginTabItem("Game")) {
            if (application.gameView)
                application.gameView->Draw();
            ImGui::EndTabItem();
        }
        ImGui::EndTabBar();
    }
    Corvantis::GUI::Window::EndWindow("Editor");
}
