#include "app/platform/SafeModeKeys.h"

#include <GLFW/glfw3.h>

// Last: the X11 headers define macros (None, Status, ...) that clash with ordinary names.
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/keysym.h>

namespace Corvantis::Platform {

namespace {
bool isDown(Display* display, const char (&keys)[32], KeySym symbol)
{
    const KeyCode code = XKeysymToKeycode(display, symbol);
    return code != 0 && (keys[code / 8] & (1 << (code % 8))) != 0;
}

bool areHeldOn(Display* display)
{
    char keys[32] = {};
    XQueryKeymap(display, keys);
    return isDown(display, keys, XK_Control_L) && isDown(display, keys, XK_Shift_L);
}
} // namespace

bool SafeModeKeys::AreHeld()
{
    // The windowing library's connection when start-up has brought it up: opening a
    // second one costs start-up a round of greetings with the X server.
    if (Display* shared = glfwGetX11Display())
        return areHeldOn(shared);
    // Asked while the library is down, which it reports as an error; not one here.
    glfwGetError(nullptr);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    const bool held = areHeldOn(display);
    XCloseDisplay(display);
    return held;
}

} // namespace Corvantis::Platform

bool IsSafeModeKeyHeld() { return Corvantis::Platform::SafeModeKeys::AreHeld(); }
