#pragma once

struct GLFWwindow;

namespace Corvantis::Platform {

// Puts rectangles of a window's back buffer on screen without swapping buffers
// (GLX_MESA_copy_sub_buffer, which Mesa's GLX offers with its software renderers).
// The back buffer keeps its pixels, so a frame that changed in a few places is
// drawn and sent to the X server in those places only; a swap would leave the
// back buffer undefined and send every pixel.
class RegionPresenter {
public:
    // Whether the display offers it. Asked once per run, after the windowing
    // library is initialised; false without an X display.
    static bool IsAvailable();

    // Copies the rectangle of the back buffer of the window's context (current on
    // this thread) to the window; rows count from the bottom, as in the GL. Only
    // when IsAvailable.
    static void Present(GLFWwindow* window, int x, int y, int width, int height);
};

} // namespace Corvantis::Platform
