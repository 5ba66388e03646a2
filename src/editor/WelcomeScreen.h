#pragma once

#include "app/gui/Window.h"

namespace Corvantis::GUI {

// The start-up screen with recent projects and new or open project actions.
class WelcomeScreen : public Window {
public:
    static constexpr const char* Title = "\uEA6A Welcome";

    explicit WelcomeScreen(bool open) : Window(open) {}

    void Draw() override;
};

} // namespace Corvantis::GUI
