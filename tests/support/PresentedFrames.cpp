#include "support/PresentedFrames.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

PresentedFrames::PresentedFrames(const std::string& displayName, unsigned long window)
    : display(XOpenDisplay(displayName.c_str()))
{
    int errorBase = 0;
    if (display == nullptr || !XDamageQueryExtension(display, &eventBase, &errorBase))
        return;
    damage = XDamageCreate(display, window, XDamageReportNonEmpty);
    XSync(display, False);
}

// The damage object goes with the connection (or with the window, when that went
// first: destroying it then would be an error).
PresentedFrames::~PresentedFrames()
{
    if (display != nullptr)
        XCloseDisplay(display);
}

int PresentedFrames::CountFor(std::chrono::milliseconds duration)
{
    if (!Ok())
        return 0;
    using Clock = std::chrono::steady_clock;
    // What was damaged before now is not a frame of the count.
    XDamageSubtract(display, damage, 0, 0);
    XSync(display, False);
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
    }
    int frames = 0;
    const auto deadline = Clock::now() + duration;
    while (Clock::now() < deadline) {
        if (XPending(display) == 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            pollfd ready{ConnectionNumber(display), POLLIN, 0};
            poll(&ready, 1, static_cast<int>(left.count()) + 1);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != eventBase + XDamageNotify)
            continue;
        ++frames;
        XDamageSubtract(display, damage, 0, 0);
        XFlush(display);
    }
    return frames;
}
