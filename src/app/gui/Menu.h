#pragma once

namespace Corvantis::GUI {

// The calls the main menu bar builds its menus with, each forwarding to the GUI
// library's call of the same meaning and returning its result.
class Menu {
public:
    static bool BeginMainMenuBar();
    static void EndMainMenuBar();
    static bool BeginMenu(const char* label);
    static void EndMenu();
    static bool MenuItem(const char* label, const char* shortcut, bool* selected, bool enabled = true);
    static bool MenuItem(const char* label);
    static void Separator();
};

} // namespace Corvantis::GUI
