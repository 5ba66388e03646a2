#pragma once

#include "app/gui/Window.h"

namespace Corvantis::GUI {

// The About window: logo, version, contributors and licences.
class About : public Window {
public:
    static constexpr const char* Title = "\uEA74 About";

    About() : Window(false) {}

    void Draw() override;
};

} // namespace Corvantis::GUI
