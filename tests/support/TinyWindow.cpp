/*
 * Opens its own X connection, maps a small window on it and destroys that window at most once, on
 * request or on destruction.
 */
#include "support/TinyWindow.h"

#include <X11/Xlib.h>

TinyWindow::TinyWindow(const std::string& displayName, const std::string& title)
    : display(XOpenDisplay(displayName.c_str()))
{
    if (display == nullptr)
        return;
    id = XCreateSimpleWindow(display, DefaultRootWindow(display), 10, 10, 64, 48, 0,
                             BlackPixel(display, DefaultScreen(display)), WhitePixel(display, DefaultScreen(display)));
    XStoreName(display, id, title.c_str());
    XMapWindow(display, id);
    // Synced so the server has the window before the constructor returns.
    XSync(display, False);
}

TinyWindow::~TinyWindow()
{
    if (display == nullptr)
        return;
    Destroy();
    XCloseDisplay(display);
}

void TinyWindow::Destroy()
{
    if (display == nullptr || destroyed)
        return;
    XDestroyWindow(display, id);
    XSync(display, False);
    // Marked so the destructor does not destroy it a second time.
    destroyed = true;
}
