#pragma once

namespace Corvantis {

// The windowing library's hints the main window is made with. Apart from the
// editor, the start-up benchmark's bare window uses them, so that its floor is a
// window of exactly this kind.
class MainWindowHints {
public:
    // An OpenGL major.minor core context (forward compatible) with Samples() per
    // pixel and neither depth nor stencil buffer; every other hint at its default.
    // The windowing library must be initialised.
    static void Apply(int major, int minor);

    // 4 samples per pixel, or none where OpenGL draws on the processor: there the
    // resolve of a multisampled window on every buffer swap costs more than the
    // whole rest of an idle editor frame (about 45 ms of processor time at
    // 1920 x 1080 with llvmpipe, nearly three cores at 60 frames a second), and
    // the interface, which the GUI library smooths itself, looks the same.
    static int Samples();
};

} // namespace Corvantis
