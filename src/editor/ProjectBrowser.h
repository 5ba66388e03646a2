#pragma once

#include "app/gui/Window.h"

namespace Corvantis::GUI {

// The browser of the project's files and assets.
class ProjectBrowser : public Window {
public:
    static constexpr const char* Title = "\uEB81 Project Browser";

    explicit ProjectBrowser(bool open) : Window(open) {}

    void Draw() override;
};

} // namespace Corvantis::GUI
