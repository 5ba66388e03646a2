#pragma once

#include "app/gui/Icons.h"
#include "app/gui/Window.h"
#include "packages/PackageManagerOptions.h"

namespace Corvantis::GUI {

// Packages found in the package repositories: search, README and install marks.
class PackageManager : public Window {
public:
    static constexpr const char* Title = ICON_CI_PACKAGE " Package Manager";

    PackageManager() : Window(false) {}

    // Draws the window and, while open, its options window.
    void Draw() override;

    PackageManagerOptions options;
};

} // namespace Corvantis::GUI
