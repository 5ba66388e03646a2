#pragma once

namespace Corvantis {
class FrameScheduler;
}

namespace Corvantis::GUI {

// What the GUI library itself still has to draw once a frame is done, which no
// input announces: a window it kept hidden for a frame or two while it measured
// it (a popup, a tooltip, a window that sizes itself), a scroll asked for in this
// frame, and the text cursor of the field being edited, which blinks.
class GuiSettling {
public:
    // Asks the scheduler for those frames: the next frame while a window still
    // settles or scrolls, and a frame at each change of the blinking cursor. Main thread,
    // after the current GUI context rendered its frame.
    static void RequestFrames(FrameScheduler& scheduler);

    // Seconds from a cursor blink timer's reading (the GUI library's text field
    // state) until the cursor next appears or disappears: it shows while the timer
    // is below 0 and for the first 0.8 s of every 1.2 s after.
    static double UntilCursorBlinks(float cursorTimer);
};

} // namespace Corvantis::GUI
