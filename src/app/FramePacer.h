#pragma once

#include <optional>

namespace Corvantis {

// Keeps the frame loop from drawing faster than the display refreshes where the
// buffer swap does not hold it there (software OpenGL, X servers and virtual
// machines without vertical sync, some remote desktops). The physics steps once
// per frame, so a loop that outruns the display also plays scenes too fast.
//
// The loop tells it when each buffer swap returned and waits as long as it
// answers before beginning the next frame. Where vertical sync works, frames
// already arrive a refresh period apart and the answer is always 0. Only after
// a few frames in a row came in clearly early does it start pacing; from then on
// it spaces frame starts one period apart, and it lets go again when a frame runs
// clearly over its period (the loop no longer outruns the display). Measuring
// from the intended start, not from when a wait really ended, keeps the average
// at the refresh rate even though waits end late. Pure: the clock comes in as
// arguments, so any clock (and a fake one in tests) works.
class FramePacer {
public:
    // Used when the display does not say how fast it refreshes.
    static constexpr int DefaultRefreshRate = 60;
    // Early frames in a row, with no wait before them, that start the pacing. One
    // early frame alone can be a late-returning swap under vertical sync.
    static constexpr int EarlyFramesToPace = 3;

    // Refresh rate in hertz; 0 or less (unknown) stands for DefaultRefreshRate.
    void SetRefreshRate(int hertz);
    // Seconds between two refreshes.
    double Period() const { return period; }
    bool IsPacing() const { return pacing; }

    // Call right after each buffer swap returned, with the clock's reading then
    // (seconds, any origin, never going back). Returns the seconds to wait before
    // the next frame begins: 0, or at most one period.
    double SwapReturned(double now);

private:
    // How far from one period a frame may be and still count as on time: far
    // above the jitter of a synchronised swap, and small enough that a loop that
    // is not paced runs at most a twentieth above the refresh rate.
    double tolerance() const { return period / 20.0; }
    // The wait after a frame that took `elapsed` seconds from its start to the
    // return of its swap; moves the pacing state on.
    double waitAfter(double elapsed);

    double period = 1.0 / DefaultRefreshRate;
    // When the frame that has just been swapped began (after its wait).
    std::optional<double> frameStart;
    int earlyFrames = 0;
    bool pacing = false;
};

} // namespace Corvantis
