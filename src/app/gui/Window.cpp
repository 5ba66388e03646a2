#include "app/gui/Window.h"

#include "app/UIHooks.h"

namespace Corvantis::GUI {

bool Window::BeginWindow(const std::string& title, bool* open, ImGuiWindowFlags flags)
{
    // The dock layout host's Begin wrapper takes this call's place once it exists.
    const bool visible = ImGui::Begin(title.c_str(), open, flags);
    UIHooks::RunPreDrawHooks(title);
    if (ImGui::IsWindowFocused())
        UIHooks::SetCurrentWindow(title);
    return visible;
}

void Window::EndWindow(const std::string& title)
{
    UIHooks::RunPostDrawHooks(title);
    ImGui::End();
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

void Window::CloseModal(bool* open)
{
    *open = false;
    ImGui::CloseCurrentPopup();
}

} // namespace Corvantis::GUI
