/*
 * Turns the return time of each swap into a wait: waitAfter counts early frames, starts pacing on
 * the third in a row and stops after one frame clearly over its period.
 */
#include "app/FramePacer.h"

#include <algorithm>

namespace Corvantis {

void FramePacer::SetRefreshRate(int hertz) { period = 1.0 / (hertz > 0 ? hertz : DefaultRefreshRate); }

double FramePacer::SwapReturned(double now)
{
    const double wait = frameStart ? waitAfter(now - *frameStart) : 0.0;
    frameStart = now + wait;
    return wait;
}

double FramePacer::waitAfter(double elapsed)
{
    if (pacing) {
        // At 60 Hz the period is 0.0167 s and the tolerance 0.00083 s, so a paced 0.005 s frame
        // waits 0.0117 s.
        if (elapsed <= period + tolerance())
            return std::clamp(period - elapsed, 0.0, period);
        pacing = false;
        earlyFrames = 0;
        return 0.0;
    }
    if (elapsed >= period - tolerance()) {
        earlyFrames = 0;
        return 0.0;
    }
    if (++earlyFrames < EarlyFramesToPace)
        return 0.0;
    pacing = true;
    return std::clamp(period - elapsed, 0.0, period);
}

} // namespace Corvantis
