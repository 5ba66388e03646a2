#pragma once

#include <chrono>
#include <string>

struct _XDisplay;

// Counts the frames a window presents, as the X server sees them: every buffer
// swap puts a new image into the window, which the server reports as damage. The
// damage is taken back as soon as it is reported, so each swap counts once (swaps
// closer together than the count can follow, a fraction of a millisecond, count
// as one). Needs the DAMAGE extension, which Xvfb has.
class PresentedFrames {
public:
    // Watches the window (an X window id) on the named display.
    PresentedFrames(const std::string& displayName, unsigned long window);
    ~PresentedFrames();
    PresentedFrames(const PresentedFrames&) = delete;
    PresentedFrames& operator=(const PresentedFrames&) = delete;

    // False when the display or its DAMAGE extension is not there.
    bool Ok() const { return damage != 0; }

    // Counts the frames presented from now until `duration` has passed.
    int CountFor(std::chrono::milliseconds duration);

private:
    _XDisplay* display = nullptr;
    int eventBase = 0;
    unsigned long damage = 0;
};
