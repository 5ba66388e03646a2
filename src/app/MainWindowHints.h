#pragma once

namespace Corvantis {

// The windowing library's hints the main window is made with. Apart from the
// editor, the start-up benchmark's bare window uses them, so that its floor is a
// window of exactly this kind.
class MainWindowHints {
public:
    // An OpenGL major.minor core context (forward compatible) with 4 samples per
    // pixel and neither depth nor stencil buffer; every other hint at its default.
    static void Apply(int major, int minor);
};

} // namespace Corvantis
