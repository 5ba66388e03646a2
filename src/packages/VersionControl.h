#pragma once

#include "app/gui/Window.h"

namespace Corvantis::GUI {

// The project's changed files and their diffs.
class VersionControl : public Window {
public:
    static constexpr const char* Title = "\uEAFC Version Control";

    VersionControl() : Window(false) {}

    void Draw() override;
};

} // namespace Corvantis::GUI
