/*
 * Draws the welcome modal as two panes split by a draggable bar: a fixed list of actions on the
 * left and the recent projects from Recents on the right. Draw settles focus and stacking before
 * the modal begins, drawPanes sizes both panes from ratio, and each list keeps its clicked row in
 * actionSelected or recentSelected.
 */
#include "editor/WelcomeScreen.h"

#include "app/Application.h"
#include "app/Utils.h"
#include "app/config/Recents.h"
#include "app/gui/GuiManager.h"
#include "app/gui/Icons.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace Corvantis::GUI {

const std::vector<WelcomeScreen::Action>& WelcomeScreen::actions()
{
    // Built once on the first call and shared by every instance; each entry pairs a label with
    // what a click on it runs.
    static const std::vector<Action> list = {
        {ICON_CI_ADD " Create Project", [] { spdlog::info("Create project"); }},
        {ICON_CI_FOLDER_OPENED " Open Project", [] { spdlog::info("Open project"); }},
    };
    return list;
}

void WelcomeScreen::Draw()
{
    // With FirstUseEver, 700 x 400 applies only while the window has no stored size.
    ImGui::SetNextWindowSize(ImVec2(700.0f, 400.0f), ImGuiCond_FirstUseEver);
    // Kept in front of the editor's windows. A dialog stacked on it stays in front
    // of it and keeps the focus: then it is only brought to the front.
    const ImGuiWindow* topModal = ImGui::GetTopMostPopupModal();
    // Null before the window first exists. If another modal is on top then, neither focus call is
    // made.
    ImGuiWindow* self = ImGui::FindWindowByName(Title);
    if (topModal == nullptr || topModal == self)
        ImGui::SetNextWindowFocus();
    else if (self != nullptr)
        ImGui::BringWindowToDisplayFront(self);
    // EndModal is paired only when BeginModal is true. open is passed so that closing the window
    // clears it.
    if (!BeginModal(Title, &open, 0))
        return;
    drawPanes();
    EndModal(Title);
}

void WelcomeScreen::drawPanes()
{
    const ImVec2 available = ImGui::GetContentRegionAvail();
    const float width = available.x;
    const float height = available.y;
    // Example: width 600 with ratio 0.3 gives a left pane of 180 and a right one of 600 - 180 - 4
    // = 416. Each is held to at least minPaneWidth.
    const float leftWidth = std::max(ratio * width, minPaneWidth);
    const float rightWidth = std::max(width - ratio * width - 4.0f, minPaneWidth);

    ImGui::BeginChild("WelcomeLeftPane", ImVec2(leftWidth, height), true);
    drawActionList();
    ImGui::EndChild();

    ImGui::SameLine(0.0f, 0.0f);
    // An invisible 8 px button is the splitter. While it is held, each frame's horizontal mouse
    // movement divided by width shifts ratio, clamped so both panes keep minPaneWidth: at width
    // 600, ratio stays between 50/600 ≈ 0.083 and about 0.917.
    ImGui::InvisibleButton("##WelcomeSplitter", ImVec2(8.0f, height));
    if (ImGui::IsItemHovered())
        ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
    // Too narrow a window has no room to move the bar: keep the ratio then.
    if (ImGui::IsItemActive() && width > 2.0f * minPaneWidth)
        ratio =
            std::clamp(ratio + ImGui::GetIO().MouseDelta.x / width, minPaneWidth / width, 1.0f - minPaneWidth / width);

    ImGui::SameLine(0.0f, 0.0f);
    ImGui::BeginChild("WelcomeRightPane", ImVec2(rightWidth, height), true);
    drawRecentList();
    ImGui::EndChild();
}

void WelcomeScreen::drawActionList()
{
    if (!ImGui::BeginListBox("WelcomeScreenLeftList", ImVec2(-1.0f, -1.0f)))
        return;
    const auto& list = actions();
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        // IDs built from the index keep rows with equal labels apart.
        ImGui::PushID(("WelcomeScreenLeftList" + std::to_string(i)).c_str());
        if (ImGui::Selectable(list[i].label.c_str(), i == actionSelected)) {
            actionSelected = i;
            // The action runs on every click, even on a row that is already selected.
            list[i].run();
        }
        ImGui::Separator();
        ImGui::PopID();
    }
    ImGui::EndListBox();
}

void WelcomeScreen::drawRecentList()
{
    ImGui::TextUnformatted("Recent Projects");
    ImGui::Spacing();
    if (!ImGui::BeginListBox("WelcomeScreenRightList", ImVec2(-1.0f, -1.0f)))
        return;
    // A copy: opening a project reorders the list while we walk it.
    const std::vector<RecentProject> projects = Recents::GetData().projects;
    for (int i = 0; i < static_cast<int>(projects.size()); ++i) {
        ImGui::PushID(("WelcomeScreenRightList" + std::to_string(i)).c_str());
        // AllowDoubleClick lets the second click of a double click report as a selection too,
        // which the check below looks for.
        if (ImGui::Selectable(projects[i].name.c_str(), i == recentSelected, ImGuiSelectableFlags_AllowDoubleClick)) {
            recentSelected = i;
            // The screen closes only when OpenProject reports success; otherwise it stays open for
            // another pick.
            if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left) &&
                Application::Get().OpenProject(projects[i].path, &GuiManager::Get().configErrorDialog))
                open = false;
        }
        // Bytes outside UTF-8 (a folder named in Latin-1) shown as "\xNN".
        ImGui::TextUnformatted(Utils::EscapeInvalidUtf8(projects[i].path).c_str());
        ImGui::Separator();
        ImGui::PopID();
    }
    ImGui::EndListBox();
}

} // namespace Corvantis::GUI
