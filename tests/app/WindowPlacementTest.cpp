#include "app/WindowPlacement.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

using Rect = WindowPlacement::Rect;

namespace {
// Two monitors side by side, each work area below a 30-pixel panel.
const std::vector<Rect> TwoMonitors = {{0, 30, 1920, 1050}, {1920, 30, 1280, 994}};
} // namespace

TEST(WindowPlacement, StoredPlacementsAreFittedToTheMonitorsWorkAreas)
{
    const struct {
        const char* what;
        Rect stored;
        Rect fitted;
    } cases[] = {
        {"already inside the first", {100, 80, 800, 600}, {100, 80, 800, 600}},
        {"already inside the second", {2000, 100, 640, 480}, {2000, 100, 640, 480}},
        {"largest int sizes", {0, 0, INT_MAX, INT_MAX}, {0, 30, 1920, 1050}},
        {"far off every monitor", {INT_MAX, INT_MIN, 800, 600}, {1120, 30, 800, 600}},
        {"mostly on the second, too tall", {1900, -500, 1000, 5000}, {1920, 30, 1000, 994}},
        {"hanging off the right edge", {3000, 500, 800, 600}, {2400, 424, 800, 600}},
        {"negative and zero sizes", {50, 50, -20, 0}, {50, 50, WindowPlacement::MinSize, WindowPlacement::MinSize}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        EXPECT_EQ(WindowPlacement::Fit(test.stored, TwoMonitors), test.fitted);
    }
}

TEST(WindowPlacement, WithoutMonitorsTheFixedLimitsHold)
{
    const Rect fitted = WindowPlacement::Fit({INT_MIN, INT_MAX, INT_MAX, INT_MAX}, {});
    EXPECT_EQ(fitted, WindowPlacement::NoMonitor);
    // A monitor that reports no area counts as none.
    EXPECT_EQ(WindowPlacement::Fit({10, 10, 800, 600}, {{0, 0, 0, 0}}), (Rect{10, 10, 800, 600}));
}

// One monitor below a panel: a maximised placement (the stored default) takes the
// whole work area; a normal one is kept when it fits, else shrunk and moved inside.
TEST(WindowPlacement, OnOneMonitorAMaximisedWindowTakesTheWorkArea)
{
    const Rect area{0, 27, 1280, 693};
    const struct {
        const char* what;
        Rect stored;
        bool maximised;
        Rect fitted;
    } cases[] = {
        {"the stored default", {0, 0, 800, 600}, true, area},
        {"maximised far off the monitor", {5000, 5000, 10, 10}, true, area},
        {"fits already", {100, 80, 800, 600}, false, {100, 80, 800, 600}},
        {"saved on a larger screen", {0, 0, 1920, 1080}, false, area},
        {"past the bottom right", {900, 500, 800, 600}, false, {480, 120, 800, 600}},
        {"past the top left", {-300, -50, 640, 480}, false, {0, 27, 640, 480}},
        {"no size at all", {10, 40, 0, -5}, false, {10, 40, WindowPlacement::MinSize, WindowPlacement::MinSize}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        EXPECT_EQ(WindowPlacement::Fit(test.stored, {area}, test.maximised), test.fitted);
    }
    // No monitor to ask: there is no area to fill, the stored placement stays.
    EXPECT_EQ(WindowPlacement::Fit({5, 6, 700, 500}, {}, true), (Rect{5, 6, 700, 500}));
}
