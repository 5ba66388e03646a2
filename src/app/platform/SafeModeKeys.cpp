#include "app/platform/SafeModeKeys.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace Corvantis::Platform {

namespace {
bool isDown(Display* display, const char (&keys)[32], KeySym symbol)
{
    const KeyCode code = XKeysymToKeycode(display, symbol);
    return code != 0 && (keys[code / 8] & (1 << (code % 8))) != 0;
}
} // namespace

bool SafeModeKeys::AreHeld()
{
    // A connection of its own: this runs before the windowing library is initialised.
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    char keys[32] = {};
    XQueryKeymap(display, keys);
    const bool held = isDown(display, keys, XK_Control_L) && isDown(display, keys, XK_Shift_L);
    XCloseDisplay(display);
    return held;
}

} // namespace Corvantis::Platform

bool IsSafeModeKeyHeld() { return Corvantis::Platform::SafeModeKeys::AreHeld(); }
