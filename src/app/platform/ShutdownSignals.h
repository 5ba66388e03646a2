#pragma once

struct GLFWwindow;

namespace Corvantis::Platform {

// SIGINT, SIGTERM and SIGHUP (the terminal the editor was started from closed) ask
// the editor to stop the normal way (scenes stored, settings saved, plugins
// unloaded). The handler only records the signal: nothing of the windowing library may
// run inside a signal handler, so the frame loop polls CloseWindowIfRequested instead.
// Further SIGTERM and SIGHUP, once a stop was asked for, change nothing: they come in
// twos by themselves (a closed terminal hangs up the editor twice within a few
// milliseconds, a session ending sends SIGTERM and SIGHUP). A second SIGINT ends the
// process at once: a person pressing Ctrl+C again at an editor that hangs.
// A signal the editor was started with ignored (nohup ignores SIGHUP) stays ignored.
// Nor does one signal wait on a long load: when the editor has not begun its stop
// sequence (StopBegun) within StopGraceSeconds of it, the process ends there,
// writing nothing more (documents are replaced whole, so none is left half-written),
// with the exit code 128 + the signal.
class ShutdownSignals {
public:
    // Time from a signal to the start of the stop sequence before the process ends
    // without it: a frame, even a slow one on a busy machine with software OpenGL,
    // takes well under a second; a load on the main thread may take much longer.
    static constexpr unsigned StopGraceSeconds = 10;

    // Installs the handlers, except for a signal that is ignored already; false when
    // the system refused them.
    static bool Install();

    // True once one of those signals arrived.
    static bool StopRequested();

    // The signal that asked for the stop (the first that came); 0 when none did.
    static int ReceivedSignal();

    // The editor begins its stop sequence (saving what it keeps): from here on a
    // signal no longer ends the process after the grace. Main thread.
    static void StopBegun();

    // Polled once per frame: when a stop was asked for, marks the window to close
    // (its loop then runs the stop sequence) and returns true.
    static bool CloseWindowIfRequested(GLFWwindow* window);
};

} // namespace Corvantis::Platform
