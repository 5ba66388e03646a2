#include "support/PresentedFrames.h"
#include "support/PrivateDisplay.h"
#include "support/TinyWindow.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;

// The program under test may close a window while it is watched: the watch ends
// with the window, as "gone", and the test program carries on. Requests about the
// window or its damage would end the process under Xlib's default error handler.
TEST(PresentedFrames, AWindowDestroyedWhileWatchedEndsTheWatchAsGone)
{
    PrivateDisplay display;
    ASSERT_TRUE(display.Ok());
    TinyWindow window(display.Name(), "Watched");
    ASSERT_TRUE(window.Ok());
    PresentedFrames frames(display.Name(), window.Id());
    ASSERT_TRUE(frames.Ok());
    const auto drawn = [](const PresentedFrames::Picture& picture) { return picture.width == 64; };
    ASSERT_TRUE(frames.WaitForPicture(drawn, 20s));
    EXPECT_FALSE(frames.WindowGone());

    window.Destroy();
    constexpr auto Timeout = 60s;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(frames.WaitFor(1, Timeout), 0);
    EXPECT_TRUE(frames.WindowGone());
    // Ended by the window's end, not by running out of time.
    EXPECT_LT(std::chrono::steady_clock::now() - start, Timeout);
    EXPECT_FALSE(frames.WaitForPicture(drawn, Timeout));
    EXPECT_EQ(frames.CountFor(Timeout), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, Timeout);
}

TEST(PresentedFrames, AWindowGoneBeforeTheWatchBeganIsReportedGone)
{
    PrivateDisplay display;
    ASSERT_TRUE(display.Ok());
    TinyWindow window(display.Name(), "Gone");
    ASSERT_TRUE(window.Ok());
    window.Destroy();
    PresentedFrames frames(display.Name(), window.Id());
    EXPECT_FALSE(frames.Ok());
    EXPECT_TRUE(frames.WindowGone());
    EXPECT_EQ(frames.WaitFor(1, 1s), 0);
}
