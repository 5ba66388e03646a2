#include "PrivateDisplay.h"
#include "app/platform/SafeModeKeys.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

TEST(SafeModeKeys, OnlyLeftCtrlWithLeftShiftCounts)
{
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
        // The X server lets go of xdotool's keys when it exits: they are held while it sleeps.
        std::vector<std::string> hold = {"keydown"};
        hold.insert(hold.end(), c.keys.begin(), c.keys.end());
        hold.insert(hold.end(), {"sleep", "1", "keyup"});
        hold.insert(hold.end(), c.keys.begin(), c.keys.end());
        bool released = false;
        std::thread holder([&] { released = PrivateDisplay::Xdotool(hold); });
        const bool down = display.WaitForKeysDown(c.keys);
        const bool held = IsSafeModeKeyHeld();
        holder.join();
        ASSERT_TRUE(down && released);
        EXPECT_EQ(held, c.held);
    }
}

TEST(SafeModeKeys, FalseWithoutDisplay)
{
    unsetenv("DISPLAY");
    EXPECT_FALSE(IsSafeModeKeyHeld());
}
