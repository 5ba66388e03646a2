#include "app/gui/Window.h"

#include "app/UIHooks.h"
#include "app/gui/dock/DockHost.h"

#include <imgui_internal.h>

#include <algorithm>
#include <vector>

namespace Corvantis::GUI {

namespace {

// Whether each window being drawn was begun, innermost last.
std::vector<bool>& begunWindows()
{
    static std::vector<bool> begun;
    return begun;
}

// The GUI library cannot place a window that appears after a modal popup in the
// modal's first frame (it stops on an assertion), as at start-up with the welcome
// screen first in the window list. Such a window appears one frame later instead.
bool appearsBehindNewModal(const std::string& title)
{
    const ImGuiWindow* modal = ImGui::GetTopMostPopupModal();
    if (modal == nullptr || modal->WasActive)
        return false;
    const ImGuiWindow* window = ImGui::FindWindowByName(title.c_str());
    return window == nullptr || !window->WasActive;
}

} // namespace

bool Window::BeginWindow(const std::string& title, bool* open, ImGuiWindowFlags flags)
{
    const bool begin = !appearsBehindNewModal(title);
    begunWindows().push_back(begin);
    if (!begin) {
        DockHost::Postpone(title.c_str());
        return false;
    }
    const bool visible = DockHost::Begin(title.c_str(), open, flags);
    UIHooks::RunPreDrawHooks(title);
    if (ImGui::IsWindowFocused())
        UIHooks::SetCurrentWindow(title);
    return visible;
}

void Window::EndWindow(const std::string& title)
{
    std::vector<bool>& begun = begunWindows();
    const bool wasBegun = begun.empty() || begun.back();
    if (!begun.empty())
        begun.pop_back();
    if (!wasBegun)
        return;
    UIHooks::RunPostDrawHooks(title);
    DockHost::End();
}

bool Window::BeginModal(const std::string& title, bool* open, ImGuiWindowFlags flags)
{
    if (*open && !ImGui::IsPopupOpen(title.c_str()) && !ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId))
        ImGui::OpenPopup(title.c_str());
    if (!ImGui::BeginPopupModal(title.c_str(), open, flags))
        return false;
    UIHooks::RunPreDrawHooks(title);
    return true;
}

void Window::EndModal(const std::string& title)
{
    UIHooks::RunPostDrawHooks(title);
    ImGui::EndPopup();
}

void Window::SetFirstUseSize(ImVec2 wanted)
{
    const ImVec2 area = ImGui::GetMainViewport()->WorkSize;
    constexpr float Margin = 32.0f;
    const ImVec2 size(std::min(wanted.x, std::max(area.x - Margin, 200.0f)),
                      std::min(wanted.y, std::max(area.y - Margin, 150.0f)));
    ImGui::SetNextWindowSize(size, ImGuiCond_FirstUseEver);
}

void Window::CloseModal(bool* open)
{
    *open = false;
    ImGui::CloseCurrentPopup();
}

} // namespace Corvantis::GUI
