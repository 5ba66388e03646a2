#include "support/PrivateDisplay.h"
#include "support/TinyWindow.h"

#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <thread>

// Xlib's default error handler would end the test program on the first request
// about a window that is gone.
TEST(PrivateDisplay, QueriesAboutAWindowThatIsGoneGiveNothingAndEndNoProcess)
{
    PrivateDisplay display;
    ASSERT_TRUE(display.Ok());
    TinyWindow window(display.Name(), "Going");
    ASSERT_TRUE(window.Ok());
    ASSERT_TRUE(display.WaitForWindow("Going"));
    EXPECT_TRUE(display.RequestClose(window.Id()));

    window.Destroy();
    EXPECT_EQ(display.ClassName(window.Id()), "");
    EXPECT_EQ(display.TransientFor(window.Id()), 0u);
    EXPECT_FALSE(display.RequestClose(window.Id()));
}

// A program that starts makes and destroys windows of its own while the tree of
// windows is walked for the one looked for (one went between the listing of its
// parent and the question about it: BadWindow in X_QueryTree).
TEST(PrivateDisplay, FindsAWindowWhileOthersComeAndGo)
{
    PrivateDisplay display;
    ASSERT_TRUE(display.Ok());
    std::atomic<bool> found{false};
    std::thread passing([&] {
        Display* x = XOpenDisplay(display.Name().c_str());
        ASSERT_NE(x, nullptr);
        // A few windows, each with one inside, at any time; the oldest goes as a new one comes.
        std::deque<Window> shown;
        for (int pass = 0; !found; ++pass) {
            const Window outer = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 32, 32, 0, 0, 0);
            XStoreName(x, outer, "Passing");
            XMapWindow(x, XCreateSimpleWindow(x, outer, 0, 0, 16, 16, 0, 0, 0));
            XMapWindow(x, outer);
            shown.push_back(outer);
            if (shown.size() > 20) {
                XDestroyWindow(x, shown.front());
                shown.pop_front();
            }
            // The one looked for comes after a good many have passed.
            if (pass == 500) {
                const Window target = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 32, 32, 0, 0, 0);
                XStoreName(x, target, "Looked For");
                XMapWindow(x, target);
            }
            XSync(x, False);
        }
        XCloseDisplay(x);
    });
    const auto window = display.WaitForWindow("Looked For");
    found = true;
    passing.join();
    EXPECT_TRUE(window);
}
