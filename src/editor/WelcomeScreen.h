#pragma once

#include "app/gui/Icons.h"
#include "app/gui/Window.h"

#include <functional>
#include <string>
#include <vector>

namespace Corvantis::GUI {

// The modal start-up screen: actions on the left, recent projects on the right
// (a double click opens one).
class WelcomeScreen : public Window {
public:
    static constexpr const char* Title = ICON_CI_STAR_EMPTY " Welcome";

    explicit WelcomeScreen(bool open) : Window(open) {}

    void Draw() override;

    int actionSelected = -1;
    int recentSelected = -1;

private:
    struct Action {
        std::string label;
        std::function<void()> run;
    };

    void drawPanes();
    void drawActionList();
    void drawRecentList();
    static const std::vector<Action>& actions();

    float ratio = 0.3f;
    float minPaneWidth = 50.0f;
};

} // namespace Corvantis::GUI
