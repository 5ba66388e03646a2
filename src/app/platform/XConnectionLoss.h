#pragma once

#include <functional>

namespace Corvantis::Platform {

// What the editor does when its connection to the X server is lost: the server
// ended, or another program had the editor's connection closed (as xkill does).
// Xlib then calls the process's I/O error handler and, by default, ends the
// process at once, taking every edit made since the last store with it. This
// handler logs why the editor ends, runs the editor's last words (storing what it
// keeps, to files only: nothing may ask the display any more) and ends the process
// with exit code 1. It never returns to Xlib, so no X or OpenGL call of the
// editor's follows the loss.
//
// Xlib calls it from within the X call that found the loss, on whichever thread
// made it. That is the main thread but in rare moments (a thumbnail loader making
// its context current): the main thread then either waits in an X call of its own,
// blocked behind the dead connection, or is between two, so the last words run
// beside it.
class XConnectionLoss {
public:
    // Makes it the process's I/O error handler; before the first connection to the
    // X server opens. Main thread.
    static void Install();

    // What is run once the loss is logged and before the process ends; replaces any
    // given before. Main thread, before or after Install.
    static void SetLastWords(std::function<void()> lastWords);

    // True from the moment the loss was found: code that would ask the display
    // anything must not. Any thread.
    static bool Lost();
};

} // namespace Corvantis::Platform
