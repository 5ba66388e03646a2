#pragma once

namespace Corvantis::Platform {

// The process's handler of X protocol errors. Xlib's own prints the error and
// ends the process, whatever the error was: a request about a window that
// another client destroyed, or a copy that no longer fits a window resized in the
// meantime, would end the editor and take every unsaved edit with it. This one
// keeps the error and lets the editor carry on; the main thread logs what was
// kept at warning level, each kind of error (its code and the request that
// failed) once per run.
//
// Traps that catch the errors of a few requests of their own (a handler of their
// own set before them, the previous one put back after) keep working: they hand
// this one back when they end.
class XErrorLog {
public:
    // Makes it the process's handler; before the first connection to the X server
    // opens. Main thread.
    static void Install();

    // Makes it the process's handler again when another has taken its place, and
    // then logs, at warning level, that it had been replaced. The handler is one
    // for the whole process, and the libraries that set theirs for a while (the
    // windowing library, the GL driver, WindowContext's trap) each put back the
    // one they found: two of them at work on two threads at once (the driver
    // warm-up making its context while the main thread makes the window) can put
    // back one another's, after which an X error would end the editor again.
    // Main thread, after Install, with the log set up, once no other thread makes
    // windows or contexts.
    static void Reclaim();

    // Logs, at warning level, the errors kept since the last call. Main thread,
    // with the log set up; the X connections need not be open any more.
    static void Flush();
};

} // namespace Corvantis::Platform
