#include "app/platform/ShutdownSignals.h"
#include "support/FreshProcess.h"
#include "support/GlContext.h"
#include "support/LogCapture.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <unistd.h>

using Corvantis::Platform::ShutdownSignals;

TEST(ShutdownSignals, TerminationAsksTheWindowToClose)
{
    // A signal once received stays received for the process.
    RunInFreshProcess([] {
        GlContext gl;
        ASSERT_TRUE(gl.Ok()) << gl.Error();
        LogCapture log;
        ASSERT_TRUE(ShutdownSignals::Install());

        EXPECT_FALSE(ShutdownSignals::CloseWindowIfRequested(gl.Window()));
        EXPECT_FALSE(glfwWindowShouldClose(gl.Window()));

        ASSERT_EQ(kill(getpid(), SIGTERM), 0);
        EXPECT_TRUE(ShutdownSignals::StopRequested());
        EXPECT_EQ(ShutdownSignals::ReceivedSignal(), SIGTERM);
        EXPECT_TRUE(ShutdownSignals::CloseWindowIfRequested(gl.Window()));
        EXPECT_TRUE(glfwWindowShouldClose(gl.Window()));
        EXPECT_TRUE(ShutdownSignals::CloseWindowIfRequested(gl.Window()));
        EXPECT_EQ(log.Count("Received signal 15"), 1u);
    });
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
