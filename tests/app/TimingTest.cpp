#include "app/Timing.h"

#include <gtest/gtest.h>

TEST(Timing, FrameRateTruncatesAndFirstFrameCountsFromClockStart)
{
    Timing timing;
    timing.Update(2.5, false);
    EXPECT_DOUBLE_EQ(timing.GetDeltaTime(), 2.5);
    timing.Update(2.52, false);
    EXPECT_EQ(timing.GetFPS(), 50);
    EXPECT_NEAR(timing.GetFrameTimeMs(), 20.0f, 1e-3f);
    timing.Update(2.55, false);
    EXPECT_EQ(timing.GetFPS(), 33);
    EXPECT_FLOAT_EQ(timing.GetFixedStep(), 1.0f / 60.0f);
}

TEST(Timing, ZeroOrNegativeFrameTimeDoesNotDivideByZero)
{
    Timing timing;
    timing.Update(1.0, false);
    timing.Update(1.0, false);
    EXPECT_EQ(timing.GetFPS(), 0);
    timing.Update(0.5, false);
    EXPECT_EQ(timing.GetFPS(), 0);
}

TEST(Timing, CountdownStandsStillWhilePlayingAndRestartsAfterNotice)
{
    Timing timing;
    int notices = 0;
    timing.onAutosave = [&] { ++notices; };
    timing.Update(100.0, false);
    EXPECT_FLOAT_EQ(timing.autosaveRemaining, 800.0f);
    timing.Update(400.0, true);
    EXPECT_FLOAT_EQ(timing.autosaveRemaining, 800.0f);
    timing.Update(899.0, false); // 100 + 499 = 599 s counted
    EXPECT_EQ(notices, 0);
    timing.Update(1250.0, false); // overshoots the interval: one notice, overshoot dropped
    EXPECT_EQ(notices, 1);
    EXPECT_FLOAT_EQ(timing.autosaveRemaining, 900.0f);
    EXPECT_FLOAT_EQ(timing.autosaveElapsed, 0.0f);
}

// After the loop waited for events, the next frame takes a refresh period rather
// than the wait, while the countdown counts the wait too.
TEST(Timing, AFrameAfterAnIdleWaitCountsOnePeriodAndTheCountdownTheWholeTime)
{
    Timing timing;
    int notices = 0;
    timing.onAutosave = [&] { ++notices; };
    timing.Update(10.0, false);
    timing.ResumeAfterIdle(610.0, 0.02, false);
    timing.Update(610.0, false);
    EXPECT_NEAR(timing.GetDeltaTime(), 0.02, 1e-9);
    EXPECT_EQ(timing.GetFPS(), 50);
    EXPECT_NEAR(timing.autosaveRemaining, 290.0f, 1e-3f);

    // While playing the countdown stands still, waited or not.
    timing.ResumeAfterIdle(700.0, 0.02, true);
    timing.Update(700.0, true);
    EXPECT_NEAR(timing.autosaveRemaining, 290.0f, 1e-3f);

    // A wait past the interval gives the notice once.
    timing.ResumeAfterIdle(1100.0, 0.02, false);
    EXPECT_EQ(notices, 1);
    // A wait shorter than a period changes nothing.
    const double last = timing.lastTime;
    timing.ResumeAfterIdle(last + 0.01, 0.02, false);
    EXPECT_DOUBLE_EQ(timing.lastTime, last);
}
