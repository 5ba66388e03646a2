#include "app/platform/SafeModeKeys.h"
#include "support/FreshProcess.h"
#include "support/PrivateDisplay.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using Corvantis::Platform::SafeModeKeys;

namespace {

// Holds the keys on the display and reads them with `read`, once they are down.
void expectOnlyLeftCtrlWithLeftShiftCounts(PrivateDisplay& display, const std::function<bool()>& read)
{
    struct Case {
        std::vector<std::string> keys;
        bool held;
    };
    const Case cases[] = {
        {{"Control_L"}, false},
        {{"Shift_L"}, false},
        {{"Control_L", "Shift_L"}, true},
    };
    EXPECT_FALSE(read());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.keys));
        // The X server lets go of xdotool's keys when it exits: they are held while it
        // sleeps (long enough for a loaded machine).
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
            held = read();
            holder.join();
        }
        ASSERT_TRUE(down && released);
        EXPECT_EQ(held, c.held);
    }
}

} // namespace

// The windowing library meets the display once per process: each test brings its own.
TEST(SafeModeKeys, OnlyLeftCtrlWithLeftShiftCounts)
{
    RunInFreshProcess([] {
        PrivateDisplay display;
        ASSERT_TRUE(display.Ok());
        expectOnlyLeftCtrlWithLeftShiftCounts(display, IsSafeModeKeyHeld);
    });
}

TEST(SafeModeKeys, AreReadThroughTheWindowingLibraryOnceItIsUp)
{
    RunInFreshProcess([] {
        PrivateDisplay display;
        ASSERT_TRUE(display.Ok());
        ASSERT_EQ(glfwInit(), GLFW_TRUE);
        // With DISPLAY naming no server, only the library's open connection can see the
        // keys. (The keys are down by then, so xdotool has long read the environment.)
        expectOnlyLeftCtrlWithLeftShiftCounts(display, [&display] {
            setenv("DISPLAY", ":65000", 1);
            const bool held = IsSafeModeKeyHeld();
            setenv("DISPLAY", display.Name().c_str(), 1);
            return held;
        });
        glfwTerminate();
        // Down again: a connection of its own, and no error left behind for others.
        EXPECT_FALSE(IsSafeModeKeyHeld());
        EXPECT_EQ(glfwGetError(nullptr), GLFW_NO_ERROR);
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
