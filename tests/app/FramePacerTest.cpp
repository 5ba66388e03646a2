#include "app/FramePacer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using Corvantis::FramePacer;

namespace {

// A frame loop run on a fake clock: each frame works, swaps and then waits as
// long as the pacer says (a wait ends a little late, as sleeping threads do).
// A synchronised swap returns at the display's next refresh, the others after a
// fixed time.
struct Display {
    int reportedHertz = 60;
    // The rate the display really refreshes at when the swap waits for it; 0 when
    // the swap does not wait.
    double syncedHertz = 0.0;
    // How long a swap that does not wait takes.
    double swapSeconds = 0.0;
    // Extra time before a synchronised swap returns, every `lateEvery`th frame.
    double lateReturn = 0.0;
    int lateEvery = 0;
};

struct LoopRun {
    double framesPerSecond = 0.0;
    double longestWait = 0.0;
    bool pacingAtEnd = false;
};

constexpr double WakeUpLate = 80e-6;

LoopRun runLoop(const Display& display, const std::function<double(int)>& workSeconds, int frames, int measureFrom = 60)
{
    FramePacer pacer;
    pacer.SetRefreshRate(display.reportedHertz);
    LoopRun run;
    double now = 0.0;
    double measureStart = 0.0;
    for (int frame = 0; frame < frames; ++frame) {
        if (frame == measureFrom)
            measureStart = now;
        now += workSeconds(frame);
        if (display.syncedHertz > 0.0) {
            const double period = 1.0 / display.syncedHertz;
            now = std::ceil(now / period + 1e-9) * period;
            if (display.lateEvery > 0 && frame % display.lateEvery == 0)
                now += display.lateReturn;
        } else {
            now += display.swapSeconds;
        }
        const double wait = pacer.SwapReturned(now);
        if (frame >= measureFrom && wait > run.longestWait)
            run.longestWait = wait;
        now += wait > 0.0 ? wait + WakeUpLate : 0.0;
    }
    run.framesPerSecond = (frames - measureFrom) / (now - measureStart);
    run.pacingAtEnd = pacer.IsPacing();
    return run;
}

std::function<double(int)> constantWork(double seconds)
{
    return [seconds](int) { return seconds; };
}

} // namespace

TEST(FramePacer, HoldsTheLoopToTheRefreshRateOnlyWhereTheSwapDoesNot)
{
    struct Case {
        std::string what;
        Display display;
        double workSeconds;
        double expectedRate;
        bool waits;
    };
    const Case cases[] = {
        {"software GL, 60 Hz", {60, 0.0, 0.001}, 0.004, 60.0, true},
        {"software GL, slow swap", {60, 0.0, 0.009}, 0.002, 60.0, true},
        {"software GL, 144 Hz", {144, 0.0, 0.0005}, 0.002, 144.0, true},
        {"software GL, 75 Hz", {75, 0.0, 0.001}, 0.003, 75.0, true},
        {"refresh rate unknown", {0, 0.0, 0.0002}, 0.001, 60.0, true},
        {"frames slower than the display", {60, 0.0, 0.001}, 0.020, 1.0 / 0.021, false},
        {"frames just inside one period", {60, 0.0, 0.001}, 0.0155, 1.0 / 0.0165, false},
        {"vertical sync, 60 Hz", {60, 60.0}, 0.004, 60.0, false},
        {"vertical sync, display a little faster than reported", {60, 60.05}, 0.010, 60.05, false},
        {"vertical sync, display a little slower than reported", {60, 59.94}, 0.014, 59.94, false},
        {"vertical sync, 144 Hz", {144, 144.0}, 0.003, 144.0, false},
        {"vertical sync, every other refresh", {60, 60.0}, 0.018, 30.0, false},
        {"vertical sync, a swap returning late now and then", {60, 60.0, 0.0, 0.0015, 7}, 0.008, 60.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LoopRun run = runLoop(c.display, constantWork(c.workSeconds), 660);
        EXPECT_NEAR(run.framesPerSecond, c.expectedRate, c.expectedRate * 0.005);
        EXPECT_EQ(run.longestWait > 0.0, c.waits);
        EXPECT_EQ(run.pacingAtEnd, c.waits);
        FramePacer reference;
        reference.SetRefreshRate(c.display.reportedHertz);
        EXPECT_LE(run.longestWait, reference.Period());
    }
}

TEST(FramePacer, LetsGoWhileFramesRunLongAndPacesAgainAfterwards)
{
    const Display software{60, 0.0, 0.001};
    // Quick frames, then a stretch of slow ones (a big scene in view), then quick again.
    const auto work = [](int frame) { return frame >= 200 && frame < 400 ? 0.030 : 0.003; };
    const LoopRun slow = runLoop(software, work, 400, 210);
    EXPECT_NEAR(slow.framesPerSecond, 1.0 / 0.031, 0.1);
    EXPECT_EQ(slow.longestWait, 0.0);
    EXPECT_FALSE(slow.pacingAtEnd);

    const LoopRun after = runLoop(software, work, 1000, 420);
    EXPECT_NEAR(after.framesPerSecond, 60.0, 0.3);
    EXPECT_TRUE(after.pacingAtEnd);
}

TEST(FramePacer, FirstFrameAndAFewEarlyOnesRunWithoutWaiting)
{
    FramePacer pacer;
    pacer.SetRefreshRate(60);
    EXPECT_EQ(pacer.SwapReturned(10.0), 0.0);
    // Early frames below the threshold run at once: one early swap alone may be a
    // synchronised one that returned late the frame before.
    double now = 10.0;
    for (int i = 1; i < FramePacer::EarlyFramesToPace; ++i) {
        now += 0.005;
        EXPECT_EQ(pacer.SwapReturned(now), 0.0);
    }
    now += 0.005;
    EXPECT_NEAR(pacer.SwapReturned(now), 1.0 / 60.0 - 0.005, 1e-12);
    // A clock that went back never makes it wait longer than one period.
    EXPECT_LE(pacer.SwapReturned(now - 5.0), pacer.Period());
}
