#include "app/gui/Window.h"

#include "app/FrameScheduler.h"
#include "app/UIHooks.h"
#include "app/gui/dock/DockHost.h"

#include <imgui_internal.h>

#include <algorithm>
#include <utility>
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

// Windows of BeginModalOnTop waiting for the modal that holds the screen to
// draw them inside itself. Never destroyed: windows that live as long as the
// process take themselves out of it when they go, after other statics.
std::vector<Window*>& stackRequests()
{
    static auto* requests = new std::vector<Window*>();
    return *requests;
}

void requestStacking(Window* window)
{
    std::vector<Window*>& requests = stackRequests();
    if (std::find(requests.begin(), requests.end(), window) == requests.end())
        requests.push_back(window);
}

} // namespace

Window::~Window() { std::erase(stackRequests(), this); }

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
    drawStackedWindows();
    ImGui::EndPopup();
}

bool Window::BeginModalOnTop(const std::string& title, ImGuiWindowFlags flags)
{
    const int frame = ImGui::GetFrameCount();
    // Drawn stacked on another modal in this frame already: the same next frame.
    if (stackedFrame == frame) {
        requestStacking(this);
        return false;
    }
    const bool levelTaken = !ImGui::IsPopupOpen(title.c_str()) && ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId);
    if (open && levelTaken) {
        requestStacking(this);
        // Not yet shown on the modal: it appears in the next frame. Once shown
        // there, the modal draws it in each frame that is drawn anyway.
        if (stackedFrame != frame - 1)
            FrameScheduler::Get().RequestFrame();
        return false;
    }
    if (ImGui::GetCurrentContext()->BeginPopupStack.Size == 0)
        return BeginModal(title, &open, flags);
    stackedFrame = frame;
    if (!BeginModal(title, &open, flags))
        return false;
    // Drawn in front of the modal it is stacked on, whatever that one does to stay in front.
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    return true;
}

void Window::drawStackedWindows()
{
    const std::vector<Window*> waiting = std::exchange(stackRequests(), {});
    for (Window* window : waiting)
        if (window->open)
            window->Draw();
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
