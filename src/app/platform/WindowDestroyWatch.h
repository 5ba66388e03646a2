#pragma once

struct GLFWwindow;

namespace Corvantis::Platform {

// Notices when another client destroys the main window (a session ending, a tool,
// a test). The window system then takes the window away without a close request,
// the windowing library passes nothing of it on, and every later request about the
// window fails: an editor at rest would go on waiting without a window. The frame
// loop polls Destroyed and takes it as a close request, so that the scenes are
// stored as at any quit.
class WindowDestroyWatch {
public:
    // Watches the window from now on, in place of any watched before. Main thread,
    // after the window was made.
    static void Watch(GLFWwindow* window);
    // An error the X server reported: a request that names the watched window and
    // fails because there is no such window tells of its destruction before the
    // destroy notice comes, while the request's caller is still to get its answer
    // (whatever the windowing library then makes of a failed query). Called by the
    // process's error handler (XErrorLog), on whichever thread got the error.
    static void NoteError(unsigned long resource, int errorCode);
    // Stops watching, and forgets a destruction seen; before the editor destroys the
    // window itself, after the stop sequence has asked Destroyed.
    static void Forget();
    // True once the watched window was destroyed by someone else. Any thread.
    static bool Destroyed();
};

} // namespace Corvantis::Platform
