#pragma once

struct GLFWwindow;

namespace Corvantis::Platform {

// SIGINT and SIGTERM ask the editor to stop the normal way (settings saved, plugins
// unloaded). The handler only records the signal: nothing of the windowing library may
// run inside a signal handler, so the frame loop polls CloseWindowIfRequested instead.
// A second signal of the same kind ends the process at once, for an editor that hangs.
class ShutdownSignals {
public:
    // Installs the handlers; false when the system refused them.
    static bool Install();

    // True once SIGINT or SIGTERM arrived.
    static bool StopRequested();

    // The signal that asked for the stop; 0 when none did.
    static int ReceivedSignal();

    // Polled once per frame: when a stop was asked for, marks the window to close
    // (its loop then runs the stop sequence) and returns true.
    static bool CloseWindowIfRequested(GLFWwindow* window);
};

} // namespace Corvantis::Platform
