#pragma once

#include "app/gui/components/PaneDivision.h"

#include <string>
#include <utility>

namespace Corvantis::GUI::Components {

// Two bordered panes side by side in the current window with a draggable bar
// between them. A layout derives from it and draws the panes' contents. Every
// splitter shares one division: dragging the bar of one moves the others.
class Splitter {
public:
    explicit Splitter(std::string id) : id(std::move(id)) {}
    virtual ~Splitter() = default;

    // Fills the available width of the current window, and its available height
    // or, when height is above 0, that height (room left below for a bar).
    void Draw(float height = 0.0f);

    // The division shared by every splitter for the run.
    static inline PaneDivision division;

    std::string id;

protected:
    virtual void drawLeftPane() = 0;
    virtual void drawRightPane() = 0;
};

} // namespace Corvantis::GUI::Components
