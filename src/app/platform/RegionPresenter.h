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

    // The back buffer keeps the size the window had when the buffers were last
    // swapped: the GL reads the window's size again only at the first draw after a
    // swap, which presenting rectangles never does. Left so after the window was
    // resized, a frame laid out at the new size would be drawn against the old
    // bottom row and presented shifted by the difference in height, and a rectangle
    // beyond the old size would be refused by the X server. Swaps: the last frame
    // drawn goes on screen whole, and the next frame's first draw gives the back
    // buffer the size the window has then (which a further resize may change again:
    // see BackBufferSize). The back buffer's pixels are undefined then: draw the
    // next frame whole.
    static void FitToWindow(GLFWwindow* window);
};

} // namespace Corvantis::Platform
