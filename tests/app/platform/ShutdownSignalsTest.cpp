#include "app/platform/ShutdownSignals.h"
#include "support/FreshProcess.h"
#include "support/GlContext.h"
#include "support/LogCapture.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <sys/time.h>
#include <unistd.h>

using Corvantis::Platform::ShutdownSignals;

// SIGTERM, and SIGHUP as the terminal the editor was started from closes.
TEST(ShutdownSignals, TerminationAndHangUpAskTheWindowToClose)
{
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        // A signal once received stays received for the process.
        RunInFreshProcess([signal] {
            GlContext gl;
            ASSERT_TRUE(gl.Ok()) << gl.Error();
            LogCapture log;
            ASSERT_TRUE(ShutdownSignals::Install());

            EXPECT_FALSE(ShutdownSignals::CloseWindowIfRequested(gl.Window()));
            EXPECT_FALSE(glfwWindowShouldClose(gl.Window()));

            ASSERT_EQ(kill(getpid(), signal), 0);
            EXPECT_TRUE(ShutdownSignals::StopRequested());
            EXPECT_EQ(ShutdownSignals::ReceivedSignal(), signal);
            EXPECT_TRUE(ShutdownSignals::CloseWindowIfRequested(gl.Window()));
            EXPECT_TRUE(glfwWindowShouldClose(gl.Window()));
            EXPECT_TRUE(ShutdownSignals::CloseWindowIfRequested(gl.Window()));
            EXPECT_EQ(log.Count("Received signal " + std::to_string(signal)), 1u);
        });
    }
}

TEST(ShutdownSignals, SecondInterruptEndsTheProcess)
{
    EXPECT_EXIT(
        {
            ShutdownSignals::Install();
            std::raise(SIGINT);
            if (ShutdownSignals::StopRequested())
                std::fprintf(stderr, "stop requested\n");
            std::raise(SIGINT);
            std::_Exit(0);
        },
        testing::KilledBySignal(SIGINT), "stop requested");
}

// A signal does not wait on a load that keeps the editor from its stop sequence:
// after the grace the process ends, with 128 + the signal.
TEST(ShutdownSignals, ATerminationTheStopNeverFollowsEndsTheProcessAfterTheGrace)
{
    EXPECT_EXIT(
        {
            ShutdownSignals::Install();
            std::raise(SIGTERM);
            for (;;)
                pause(); // a load that never ends
        },
        testing::ExitedWithCode(128 + SIGTERM), "did not begin its stop in time");
}

// Once the stop sequence has begun, nothing ends it after the grace, neither for
// the signal before nor for one after.
TEST(ShutdownSignals, TheStopSequenceBeginningEndsTheGrace)
{
    RunInFreshProcess([] {
        ASSERT_TRUE(ShutdownSignals::Install());
        const auto graceLeft = [] {
            itimerval timer{};
            getitimer(ITIMER_REAL, &timer);
            return timer.it_value.tv_sec + timer.it_value.tv_usec / 1e6;
        };
        ASSERT_EQ(kill(getpid(), SIGTERM), 0);
        EXPECT_GT(graceLeft(), 0.0);
        EXPECT_LE(graceLeft(), ShutdownSignals::StopGraceSeconds);
        ShutdownSignals::StopBegun();
        EXPECT_EQ(graceLeft(), 0.0);
        ASSERT_EQ(kill(getpid(), SIGINT), 0);
        EXPECT_TRUE(ShutdownSignals::StopRequested());
        EXPECT_EQ(graceLeft(), 0.0);
    });
}
