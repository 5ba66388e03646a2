/*
 * Counts a window's frames through the X DAMAGE extension. The constructor creates a damage object
 * that reports only when the window's damage goes from empty to non-empty, and each frame
 * nextFrame takes subtracts all damage again, so the next change reports anew. isFrame is where
 * events are judged: a DestroyNotify for the watched window sets gone, after which no event counts
 * and the waiting loops end. Reset empties the damage and drains queued events. CountFor and
 * WaitForPicture call it first, WaitFor does not, so WaitFor counts from the last Reset or frame
 * taken.
 */
#include "support/PresentedFrames.h"

#include "support/ImagePixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

using Clock = std::chrono::steady_clock;

PresentedFrames::PresentedFrames(const std::string& displayName, unsigned long watched)
    : connection(displayName), window(watched)
{
    Display* display = connection.Get();
    int errorBase = 0;
    if (display == nullptr || !XDamageQueryExtension(display, &eventBase, &errorBase))
        return;
    // The window's end arrives as an event like its frames.
    XSelectInput(display, window, StructureNotifyMask);
    // XDamageReportNonEmpty gives one notify per change from no damage to some, however many draws
    // follow until the damage is subtracted.
    damage = XDamageCreate(display, window, XDamageReportNonEmpty);
    // Creating the damage on a window that is already destroyed leaves the watch not Ok.
    if (connection.WindowGone()) {
        gone = true;
        damage = 0;
    }
}

// The damage object goes with the connection (or with the window, when that went
// first: destroying it then would be an error).
PresentedFrames::~PresentedFrames() = default;

bool PresentedFrames::isFrame(const XEvent& event)
{
    if (event.type == DestroyNotify && event.xdestroywindow.window == window)
        gone = true;
    return !gone && event.type == eventBase + XDamageNotify;
}

void PresentedFrames::Reset()
{
    if (!Ok())
        return;
    Display* display = connection.Get();
    // What was damaged before now is not a frame of the count.
    XDamageSubtract(display, damage, 0, 0);
    if (connection.WindowGone())
        gone = true;
    // Queued events are judged but not counted, so a DestroyNotify among them still ends the
    // watch.
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        isFrame(event);
    }
}

bool PresentedFrames::nextFrame(Clock::time_point deadline)
{
    Display* display = connection.Get();
    while (!gone && Clock::now() < deadline) {
        if (XPending(display) == 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            pollfd ready{ConnectionNumber(display), POLLIN, 0};
            // The remaining time is truncated to whole milliseconds. The added 1 keeps a remainder
            // below 1 ms from becoming a zero timeout that would spin. Either way the loop checks
            // the deadline and the queue again.
            poll(&ready, 1, static_cast<int>(left.count()) + 1);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (!isFrame(event))
            continue;
        // Emptied at once, so the next swap reports again. XFlush sends the request now instead of
        // leaving it buffered while the loop waits.
        XDamageSubtract(display, damage, 0, 0);
        XFlush(display);
        return true;
    }
    return false;
}

int PresentedFrames::CountFor(std::chrono::milliseconds duration)
{
    if (!Ok())
        return 0;
    Reset();
    int frames = 0;
    const auto deadline = Clock::now() + duration;
    while (nextFrame(deadline))
        ++frames;
    return frames;
}

int PresentedFrames::WaitFor(int frames, std::chrono::milliseconds timeout)
{
    if (!Ok())
        return 0;
    int counted = 0;
    const auto deadline = Clock::now() + timeout;
    // Stops at `frames` even when more were presented; the damage of any later swap is taken by
    // the next call.
    while (counted < frames && nextFrame(deadline))
        ++counted;
    return counted;
}

bool PresentedFrames::WaitForPicture(const std::function<bool(const Picture&)>& shows,
                                     std::chrono::milliseconds timeout)
{
    if (!Ok())
        return false;
    // Damage from here on is looked at: nothing presented after the first look is missed.
    Reset();
    const auto deadline = Clock::now() + timeout;
    // The window is looked at before any frame is waited for, so a picture that is already shown
    // passes at once.
    do {
        if (shows(capture()))
            return true;
    } while (nextFrame(deadline));
    return false;
}

PresentedFrames::Picture PresentedFrames::capture()
{
    Picture picture;
    if (gone)
        return picture;
    Display* display = connection.Get();
    XWindowAttributes attributes{};
    XImage* image = nullptr;
    // XGetWindowAttributes returns 0 on failure, and the image then stays null.
    if (XGetWindowAttributes(display, window, &attributes) != 0)
        image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                          static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        // Gone, or not on the screen (unmapped): nothing to look at.
        connection.WindowGone();
        return picture;
    }
    picture.width = attributes.width;
    picture.height = attributes.height;
    picture.pixels = RgbPixels(image);
    XDestroyImage(image);
    return picture;
}
