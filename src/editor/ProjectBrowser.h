#pragma once

#include "app/gui/Icons.h"
#include "app/gui/Window.h"

namespace Corvantis::GUI {

// The browser of the project's files and assets.
class ProjectBrowser : public Window {
public:
    static constexpr const char* Title = ICON_CI_ZOOM_IN " Project Browser";

    explicit ProjectBrowser(bool open) : Window(open) {}

    void Draw() override;
};

} // namespace Corvantis::GUI
