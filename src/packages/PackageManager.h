#pragma once

#include "app/gui/Window.h"
#include "packages/PackageManagerOptions.h"

namespace Corvantis::GUI {

// Packages found in the package repositories: search, README and install marks.
class PackageManager : public Window {
public:
    static constexpr const char* Title = "\uEB29 Package Manager";

    PackageManager() : Window(false) {}

    // Draws the window and, while open, its options window.
    void Draw() override;

    PackageManagerOptions options;
};

} // namespace Corvantis::GUI
