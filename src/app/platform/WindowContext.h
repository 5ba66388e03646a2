#pragma once

#include <array>

struct GLFWwindow;
struct __GLXcontextRec;

namespace Corvantis::Platform {

// The OpenGL context a window is drawn with. The windowing library makes one with
// each window and makes it current with glfwMakeContextCurrent. A window may be
// drawn with another context instead, made on the same display and configuration:
// the main window's, made ahead on a worker and readied there while the window is
// being made (see DriverWarmUp). Code that makes a window's context current again,
// or shares objects with it, goes through here, so that it reaches the context the
// window is actually drawn with.
// Adopt and Forget on the main thread, with the windowing library up; the rest on
// any thread.
class WindowContext {
public:
    using Handle = __GLXcontextRec*;

    // From now on the window is drawn with `context`, which becomes current on
    // this thread with the window as its drawable. Refused (false; nothing
    // changes and the context stays the caller's) when it was made on another
    // configuration than the window's own context, or cannot be made current.
    // The window's own context is then current nowhere and is not used again.
    static bool Adopt(GLFWwindow* window, Handle context);
    // The context the window is drawn with: the adopted one, else its own.
    static Handle Of(GLFWwindow* window);
    // As glfwMakeContextCurrent (null: none current on this thread), reaching the
    // adopted context where the window has one.
    static void MakeCurrent(GLFWwindow* window);
    // As glfwCreateWindow (with the hints set), which makes the new window's own
    // context current for a moment and then the windowing library's own context
    // of the window current before; this puts back the one that window is drawn
    // with. Every window of the editor is made through here. Main thread.
    static GLFWwindow* MakeWindow(int width, int height, const char* title, GLFWwindow* share);
    // Destroys the window's adopted context, if any, which must be current on no
    // other thread; call before the window goes.
    static void Forget(GLFWwindow* window);

    // `window` was made by the windowing library sharing the objects of
    // `shareWith`'s own context; from now on it is drawn (through MakeCurrent, on
    // any thread) with a context that shares the objects of the context
    // `shareWith` is drawn with. Nothing changes where that is its own. False,
    // logged, when no such context can be made. Main thread.
    static bool ShareObjectsWith(GLFWwindow* window, GLFWwindow* shareWith);
    // What a context sharing the objects of the context a window is drawn with
    // needs: that context, its configuration and the window's version and profile.
    struct SharingRequest {
        Handle share = nullptr;
        int configuration = 0;
        std::array<int, 9> attributes{};
    };
    // Gathered for `window` on the main thread; the context is then made on any
    // thread with MakeSharing.
    static SharingRequest SharingWith(GLFWwindow* window);
    // The context asked for, current nowhere; null when the driver refuses. Any
    // thread: the request repeats what the shared context was made with, so the X
    // server has no reason to raise an error.
    static Handle MakeSharing(const SharingRequest& request);
    // Makes a context current on this thread without a drawable (null: releases
    // this thread's); false when the driver refuses.
    static bool MakeCurrentWithoutDrawable(Handle context);
    // Destroys a context that is current nowhere (null: nothing).
    static void Destroy(Handle context);
};

} // namespace Corvantis::Platform
