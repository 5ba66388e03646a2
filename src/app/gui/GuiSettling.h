#pragma once

#include <optional>

namespace Corvantis {
class FrameScheduler;
}

namespace Corvantis::GUI {

// What the GUI library itself still has to draw once a frame is done, which no
// input announces: a window it kept hidden for a frame or two while it measured
// it (a popup, a tooltip, a window that sizes itself), a scroll asked for in this
// frame, what it moves over several frames (the darkening behind a modal window,
// a tab bar's scrolling), the text cursor of the field being edited, which
// blinks, what shows once the pointer has rested on an item long enough (a
// tooltip, a border's resize cursor), and the layout changes it flags as unsaved
// after a while.
class GuiSettling {
public:
    // How long the pointer rests on an item before its tooltip shows, for every
    // delayed tooltip of the editor.
    static constexpr float TooltipDelay = 0.5f;

    // Asks the scheduler for those frames: the next frame while a window still
    // settles, scrolls or moves, and a frame at each change of the blinking
    // cursor, at each hover delay the hovered item reaches, and when the layout's
    // changes are flagged. Main thread, after the current GUI context rendered its
    // frame.
    static void RequestFrames(FrameScheduler& scheduler);

    // Seconds from a cursor blink timer's reading (the GUI library's text field
    // state) until the cursor next appears or disappears: it shows while the timer
    // is below 0 and for the first 0.8 s of every 1.2 s after.
    static double UntilCursorBlinks(float cursorTimer);
    // Seconds from the time an item has been hovered until the next hover delay
    // after which something more shows: 0.04 s a window border's resize cursor,
    // 0.06 s a table column border's, TooltipDelay a tooltip. Nothing once all
    // have passed.
    static std::optional<double> UntilHoverShows(float hoveredFor);
};

} // namespace Corvantis::GUI
