#pragma once

struct _XDisplay;

namespace Corvantis::Platform {

// Whether the display's OpenGL draws on the processor rather than on a graphics
// card: Mesa's llvmpipe or softpipe, as under Xvfb, in most virtual machines and
// remote desktops, or with LIBGL_ALWAYS_SOFTWARE. What is cheap on a graphics card
// (multisampled windows, one more drawing thread per core) is dear there.
class SoftwareRenderer {
public:
    // Asked of the X server's OpenGL renderer (GLX_MESA_query_renderer), which needs
    // no context, through the windowing library's connection: call it after the
    // library is initialised. False when it cannot tell (no X display, a driver
    // without that query), so that a graphics card is what is assumed. The first
    // answer is kept for the run. Safe from any thread: the question loads the
    // OpenGL driver, which start-up lets a worker do while it reads its files.
    static bool IsInUse();

private:
    static bool askRenderer(_XDisplay* display);
};

} // namespace Corvantis::Platform
