#pragma once

#include "app/gui/Icons.h"
#include "app/gui/Window.h"

namespace Corvantis::GUI {

// The package manager's settings: the package repositories.
class PackageManagerOptions : public Window {
public:
    static constexpr const char* Title = ICON_CI_SETTINGS_GEAR " Package Manager Settings";

    PackageManagerOptions() : Window(false) {}

    void Draw() override;
};

} // namespace Corvantis::GUI
