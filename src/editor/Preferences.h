#pragma once

#include "app/gui/Window.h"

#include <string>

namespace Corvantis::GUI {

// The editor settings window.
class Preferences : public Window {
public:
    Preferences() : Window(false) {}

    // The icon and the translated "Preferences".
    static std::string Title();

    void Draw() override;
};

} // namespace Corvantis::GUI
