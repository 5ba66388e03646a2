#pragma once

#include "app/gui/Icons.h"
#include "app/gui/Window.h"

namespace Corvantis::GUI {

// The new-project wizard.
class ProjectWizard : public Window {
public:
    static constexpr const char* Title = ICON_CI_FILE_TEXT " New Project";

    ProjectWizard() : Window(false) {}

    void Draw() override;
};

} // namespace Corvantis::GUI
