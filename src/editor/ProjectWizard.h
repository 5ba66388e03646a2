#pragma once

#include "app/gui/Window.h"

namespace Corvantis::GUI {

// The new-project wizard.
class ProjectWizard : public Window {
public:
    static constexpr const char* Title = "\uEC5E New Project";

    ProjectWizard() : Window(false) {}

    void Draw() override;
};

} // namespace Corvantis::GUI
