#include "app/platform/SafeModeKeys.h"
#include "support/FreshProcess.h"
#include "support/PrivateDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using Corvantis::Platform::SafeModeKeys;

TEST(SafeModeKeys, OnlyLeftCtrlWithLeftShiftCounts)
{
    // The windowing library meets the display once per process: this test brings its own.
    RunInFreshProcess([] {
        PrivateDisplay display;
        ASSERT_TRUE(display.Ok());
        struct Case {
            std::vector<std::string> keys;
            bool held;
        };
        const Case cases[] = {
            {{"Control_L"}, false},
            {{"Shift_L"}, false},
            {{"Control_L", "Shift_L"}, true},
        };
        EXPECT_FALSE(IsSafeModeKeyHeld());
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::PrintToString(c.keys));
            // The X server lets go of xdotool's keys when it exits: they are held while it sleeps (long enough for a
            // loaded machine).
            std::vector<std::string> hold = {"keydown"};
            hold.insert(hold.end(), c.keys.begin(), c.keys.end());
            hold.insert(hold.end(), {"sleep", "3", "keyup"});
            hold.insert(hold.end(), c.keys.begin(), c.keys.end());
            // A freshly started server may still be loading its key map on a busy
            // machine: try the key presses again when they did not arrive.
            bool down = false, released = false, held = false;
            for (int attempt = 0; attempt < 3 && !(down && released); ++attempt) {
                std::thread holder([&] { released = PrivateDisplay::Xdotool(hold); });
                down = display.WaitForKeysDown(c.keys);
                held = IsSafeModeKeyHeld();
                holder.join();
            }
            ASSERT_TRUE(down && released);
            EXPECT_EQ(held, c.held);
        }
    });
}

TEST(SafeModeKeys, FalseWithoutDisplay)
{
    // The windowing library meets the display once per process: this test brings its own.
    RunInFreshProcess([] {
        unsetenv("DISPLAY");
        EXPECT_FALSE(IsSafeModeKeyHeld());
    });
}
