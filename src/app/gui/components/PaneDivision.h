#pragma once

#include <functional>
#include <string>

namespace Corvantis::GUI::Components {

// The division of a layout of two bordered panes side by side in the current
// window, with a draggable bar between them. A layout that keeps its own
// division holds one (the package manager, the Add Component dialog); the
// layouts built on Splitter share one, so dragging one of them moves the others.
class PaneDivision {
public:
    static constexpr float MinPaneWidth = 50.0f;
    static constexpr float BarWidth = 8.0f;
    static constexpr float FirstRatio = 0.3f;

    // The left pane's share of the width; changed only by dragging the bar.
    float ratio = FirstRatio;

    // Draws the panes and the bar into the available width of the current window,
    // and its available height or, when height is above 0, that height (room left
    // below for a bar of buttons). The GUI identifiers are id followed by
    // "LeftPane", "##", id and "Splitter" for the bar, and id followed by
    // "RightPane"; drawLeft and drawRight are called inside their pane.
    void Draw(const std::string& id, float height, const std::function<void()>& drawLeft,
              const std::function<void()>& drawRight);

    // The ratio after the bar moved by deltaX over a region width wide: both panes
    // keep at least the minimum width where the region allows it, else they split
    // it evenly; a region without width or a delta that is not a number leaves it.
    static float DraggedRatio(float current, float deltaX, float width);
};

} // namespace Corvantis::GUI::Components
