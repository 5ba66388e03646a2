#pragma once

#include "app/gui/Icons.h"
#include "app/gui/Window.h"

namespace Corvantis::GUI {

// The open project's settings.
class ProjectSettings : public Window {
public:
    static constexpr const char* Title = ICON_CI_SETTINGS " Project Settings";

    ProjectSettings() : Window(false) {}

    void Draw() override;
};

} // namespace Corvantis::GUI
