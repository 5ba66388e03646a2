/*
 * Thin static wrappers the main menu bar uses, so its code reaches the GUI library only through
 * Menu.
 */
#include "app/gui/Menu.h"

#include <imgui.h>

namespace Corvantis::GUI {

// As in the library, EndMainMenuBar follows only a true result.
bool Menu::BeginMainMenuBar() { return ImGui::BeginMainMenuBar(); }

void Menu::EndMainMenuBar() { ImGui::EndMainMenuBar(); }

bool Menu::BeginMenu(const char* label) { return ImGui::BeginMenu(label, true); }

void Menu::EndMenu() { ImGui::EndMenu(); }

bool Menu::MenuItem(const char* label, const char* shortcut, bool* selected, bool enabled)
{
    return ImGui::MenuItem(label, shortcut, selected, enabled);
}

bool Menu::MenuItem(const char* label) { return ImGui::MenuItem(label); }

void Menu::Separator() { ImGui::Separator(); }

} // namespace Corvantis::GUI
