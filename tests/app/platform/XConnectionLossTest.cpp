#include "app/platform/XConnectionLoss.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include <unistd.h>

#include <X11/Xlib.h>

using Corvantis::Platform::XConnectionLoss;
using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

namespace {

// Each case ends its process as the editor does after the loss, so each runs in a
// process of its own, started anew: a fork would share the parent's X connections.
class XConnectionLossTest : public testing::Test {
protected:
    void SetUp() override
    {
        style = GTEST_FLAG_GET(death_test_style);
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
    void TearDown() override { GTEST_FLAG_SET(death_test_style, style); }

    std::string style;
};

const std::thread::id MainThread = std::this_thread::get_id();

// Last words that say where they ran.
void speak()
{
    std::fputs(std::this_thread::get_id() == MainThread ? "stored on the main thread\n" : "stored beside it\n", stderr);
}

// The editor as the loss meets it: the handler installed before its connection
// opens, a window of its own, last words given. Threads may share the connection,
// as the editor's loaders do. The log goes to standard error, where the death test
// reads it with what the last words did.
Display* startLikeTheEditor(Window& window)
{
    spdlog::set_default_logger(spdlog::stderr_logger_st("loss"));
    XInitThreads();
    XConnectionLoss::Install();
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("no display\n", stderr);
        std::_Exit(2);
    }
    window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0);
    XSync(display, False);
    XConnectionLoss::SetLastWords(speak);
    return display;
}

// Has the X server close the connection that holds the window, as xkill does.
void closeFromOutside(Window window)
{
    Display* other = XOpenDisplay(nullptr);
    XKillClient(other, window);
    XSync(other, False);
    XCloseDisplay(other);
}

} // namespace

// The loss found by the main thread's own X call: the last words run there, once,
// and the process ends with 1.
TEST_F(XConnectionLossTest, FoundOnTheMainThreadItStoresThereAndEnds)
{
    EXPECT_EXIT(
        {
            Window window = 0;
            Display* display = startLikeTheEditor(window);
            closeFromOutside(window);
            XSync(display, False);
            std::fputs("Xlib returned\n", stderr);
            std::_Exit(0);
        },
        testing::ExitedWithCode(1),
        AllOf(HasSubstr("was lost; the editor stores what it keeps and ends"), HasSubstr("stored on the main thread"),
              Not(HasSubstr("Xlib returned"))));
}

// Another thread finds the loss while the main thread is busy with what the last
// words store: the words wait for the main thread, whose own X calls meanwhile fail
// without a word instead of waiting for ever, and run there at its next look.
TEST_F(XConnectionLossTest, FoundOnAnotherThreadItStoresOnTheMainThreadAtItsNextLook)
{
    EXPECT_EXIT(
        {
            Window window = 0;
            Display* display = startLikeTheEditor(window);
            // A loader asking the display again and again.
            std::thread loader([display, window] {
                for (;;) {
                    XWindowAttributes attributes;
                    XGetWindowAttributes(display, window, &attributes);
                }
            });
            loader.detach();
            closeFromOutside(window);
            while (!XConnectionLoss::Lost())
                std::this_thread::yield();
            // Not at the loader's finding: here, once the main thread looks.
            std::fputs("the main thread looks\n", stderr);
            // A hang here would keep the process from its end: the alarm ends it.
            alarm(60);
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, window, &attributes) == 0 && XPending(display) == 0)
                std::fputs("its X calls fail\n", stderr);
            XConnectionLoss::EndIfLost();
            std::fputs("EndIfLost returned\n", stderr);
            std::_Exit(0);
        },
        testing::ExitedWithCode(1),
        testing::ContainsRegex("the main thread looks\n(.|\n)*its X calls fail\n(.|\n)*stored on the main thread"));
}

// The editor's stop stored what it keeps and took the last words back: a loss found
// afterwards, in the window's teardown, ends the process without a second store.
TEST_F(XConnectionLossTest, FoundAfterTheStopStoredItEndsWithoutStoringAgain)
{
    EXPECT_EXIT(
        {
            Window window = 0;
            Display* display = startLikeTheEditor(window);
            std::fputs("the stop stores\n", stderr);
            XConnectionLoss::TakeBackLastWords();
            closeFromOutside(window);
            XSync(display, False);
            std::_Exit(0);
        },
        testing::ExitedWithCode(1),
        AllOf(HasSubstr("the stop stores"), HasSubstr("was lost; the editor ends"), Not(HasSubstr("stored on"))));
}
