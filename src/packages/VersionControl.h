#pragma once

#include "app/gui/Icons.h"
#include "app/gui/Window.h"

namespace Corvantis::GUI {

// The project's changed files and their diffs.
class VersionControl : public Window {
public:
    static constexpr const char* Title = ICON_CI_GIT_COMMIT " Version Control";

    VersionControl() : Window(false) {}

    void Draw() override;
};

} // namespace Corvantis::GUI
