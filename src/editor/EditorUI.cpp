#include "editor/EditorUI.h"

#include "app/Application.h"
#include "app/gui/Window.h"
#include "app/gui/dock/DockBuilder.h"
#include "app/gui/dock/DockHost.h"
#include "editor/EditView.h"
#include "editor/GameView.h"
#include "editor/Log.h"
#include "editor/ProjectBrowser.h"
#include "editor/TopBar.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

using Corvantis::GUI::DockBuilder;

namespace {
constexpr float BottomRowHeight = 320.0f;
constexpr float HierarchyShare = 0.2f;
// Of what the hierarchy leaves: the inspector as wide as the hierarchy.
constexpr float DetailsShare = HierarchyShare / (1.0f - HierarchyShare);
} // namespace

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

void EditorUI::BuildDefaultLayout(ImGuiID dockSpace)
{
    if (DockBuilder::GetNode(dockSpace) == nullptr)
        return;
    // The height the dock space takes from the next frame on, below the main menu
    // bar drawn in this one; a split shares out what its splitter bar leaves.
    const auto* viewport = static_cast<ImGuiViewportP*>(ImGui::GetMainViewport());
    const float height = viewport->GetBuildWorkRect().GetHeight();
    const float shared = height - Corvantis::GUI::DockHost::Get().Metrics().splitterSize;
    if (shared <= 0.0f)
        return;
    const float bottomShare = std::min(BottomRowHeight, height / 2.0f) / shared;
    ImGuiID bottom = 0;
    ImGuiID top = 0;
    DockBuilder::SplitNode(dockSpace, ImGuiDir_Down, bottomShare, &bottom, &top);
    DockBuilder::DockWindow(Corvantis::GUI::Log::EngineLogTitle, bottom);
    DockBuilder::DockWindow(Corvantis::GUI::Log::GameLogTitle, bottom);
    DockBuilder::DockWindow(Corvantis::GUI::ProjectBrowser::Title, bottom);

    ImGuiID left = 0;
    ImGuiID rest = 0;
    DockBuilder::SplitNode(top, ImGuiDir_Left, HierarchyShare, &left, &rest);
    DockBuilder::DockWindow(Hierarchy::Title, left);
    ImGuiID right = 0;
    ImGuiID middle = 0;
    DockBuilder::SplitNode(rest, ImGuiDir_Right, DetailsShare, &right, &middle);
    DockBuilder::DockWindow(Corvantis::GUI::Details::Title, right);
    DockBuilder::DockWindow(ViewsTitle, middle);
    DockBuilder::Finish(dockSpace);
}

void EditorUI::drawViews()
{
    Application& application = Application::Get();
    ImGui::SetNextWindowPos(ImVec2(763.0f, 107.0f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(1011.0f, 749.0f), ImGuiCond_FirstUseEver);
    Corvantis::GUI::Window::BeginWindow(ViewsTitle, nullptr,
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
    Corvantis::GUI::Window::EndWindow(ViewsTitle);
}
