#pragma once

#include "app/gui/Icons.h"
#include "app/gui/Window.h"

namespace Corvantis::GUI {

// The About window: logo, version, contributors and licences.
class About : public Window {
public:
    static constexpr const char* Title = ICON_CI_INFO " About";

    About() : Window(false) {}

    void Draw() override;
};

} // namespace Corvantis::GUI
