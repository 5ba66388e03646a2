#pragma once

#include "support/XConnection.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

union _XEvent;

// Counts the frames a window presents, as the X server sees them: every buffer
// swap (or every part of the window presented) puts a new image into the window,
// which the server reports as damage. The damage is taken back as soon as it is
// reported, so each swap counts once (swaps closer together than the count can
// follow, a fraction of a millisecond, count as one). Needs the DAMAGE extension,
// which Xvfb has. Uses a display connection of its own (see XConnection), so it
// may run on another thread than the program that draws the window. The window
// may go away while it is watched: counting and waiting then end, and WindowGone
// says so.
class PresentedFrames {
public:
    // The window's pixels as the server holds them: RGB, rows from the top.
    struct Picture {
        int width = 0;
        int height = 0;
        std::vector<std::array<std::uint8_t, 3>> pixels;
    };

    // Watches the window (an X window id) on the named display.
    PresentedFrames(const std::string& displayName, unsigned long window);
    ~PresentedFrames();
    PresentedFrames(const PresentedFrames&) = delete;
    PresentedFrames& operator=(const PresentedFrames&) = delete;

    // False when the display or its DAMAGE extension is not there, or the window
    // was gone already.
    bool Ok() const { return damage != 0; }
    // True once the window was destroyed (or was gone when the watch began).
    bool WindowGone() const { return gone; }

    // What was presented until now is not counted by WaitFor.
    void Reset();
    // Counts the frames presented from now until `duration` has passed.
    int CountFor(std::chrono::milliseconds duration);
    // Waits until `frames` frames have been presented since the last Reset (or
    // since this was made, or the last count), or the timeout has passed; returns
    // the frames counted.
    int WaitFor(int frames, std::chrono::milliseconds timeout);
    // Waits until the window shows a picture that `shows` accepts: looked at now,
    // then after every frame presented. False when the timeout passed first.
    bool WaitForPicture(const std::function<bool(const Picture&)>& shows, std::chrono::milliseconds timeout);

private:
    // Waits for the next frame until the deadline; false when none came, or the
    // window went away.
    bool nextFrame(std::chrono::steady_clock::time_point deadline);
    // Takes an event: true for a frame; notes the window's end.
    bool isFrame(const _XEvent& event);
    // Picture of nothing (0 x 0) when the window is gone.
    Picture capture();

    XConnection connection;
    unsigned long window = 0;
    int eventBase = 0;
    unsigned long damage = 0;
    bool gone = false;
};
