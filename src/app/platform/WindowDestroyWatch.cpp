#include "app/platform/WindowDestroyWatch.h"

#include <GLFW/glfw3.h>

#include <atomic>

// Last: the X11 headers define macros (None, Status, ...) that clash with ordinary names.
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/Xlib.h>
#include <X11/Xlibint.h>

namespace Corvantis::Platform {

namespace {

using WireToEvent = Bool (*)(Display*, XEvent*, xEvent*);

std::atomic<Window> watched{0};
std::atomic<bool> destroyed{false};
// How the connection turned a destroy notice from the wire into an event before
// this watch came in between; the same for every connection.
std::atomic<WireToEvent> converter{nullptr};

// Runs while the connection reads its events (on whichever thread reads them, with
// the connection locked): it only looks at the event the connection made.
Bool noteDestroy(Display* display, XEvent* event, xEvent* wire)
{
    const Bool kept = converter.load()(display, event, wire);
    const Window window = watched.load();
    if (kept && window != 0 && event->type == DestroyNotify && event->xdestroywindow.window == window)
        destroyed = true;
    return kept;
}

} // namespace

void WindowDestroyWatch::Watch(GLFWwindow* window)
{
    Display* display = glfwGetX11Display();
    const Window native = window != nullptr ? glfwGetX11Window(window) : 0;
    if (display == nullptr || native == 0)
        return;
    // The windowing library selects the window's structure events, destroy notices
    // among them, and drops these; the connection's converter sees each of them first.
    const WireToEvent before = XESetWireToEvent(display, DestroyNotify, &noteDestroy);
    if (before != &noteDestroy)
        converter = before;
    destroyed = false;
    watched = native;
}

void WindowDestroyWatch::NoteError(unsigned long resource, int errorCode)
{
    const Window window = watched.load();
    if (window != 0 && resource == window && (errorCode == BadWindow || errorCode == BadDrawable))
        destroyed = true;
}

void WindowDestroyWatch::Forget()
{
    watched = 0;
    destroyed = false;
}

bool WindowDestroyWatch::Destroyed() { return destroyed.load(); }

} // namespace Corvantis::Platform
