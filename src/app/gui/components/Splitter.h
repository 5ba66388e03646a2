#pragma once

#include <string>
#include <utility>

namespace Corvantis::GUI::Components {

// Two bordered panes side by side in the current window with a draggable bar
// between them. A layout derives from it and draws the panes' contents.
class Splitter {
public:
    static constexpr float MinPaneWidth = 50.0f;
    static constexpr float BarWidth = 8.0f;

    explicit Splitter(std::string id) : id(std::move(id)) {}
    virtual ~Splitter() = default;

    // Fills the available width of the current window, and its available height
    // or, when height is above 0, that height (room left below for a bar).
    void Draw(float height = 0.0f);

    // The left pane's share of the width, shared by every splitter for the run.
    static constexpr float FirstRatio = 0.3f;
    static inline float ratio = FirstRatio;

    // The ratio after the bar moved by deltaX over a region width wide: both panes
    // keep at least the minimum width where the region allows it, else they split
    // it evenly; a region without width or a delta that is not a number leaves it.
    static float DraggedRatio(float current, float deltaX, float width);

    std::string id;

protected:
    virtual void drawLeftPane() = 0;
    virtual void drawRightPane() = 0;
};

} // namespace Corvantis::GUI::Components
