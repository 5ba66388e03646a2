#include "app/platform/ShutdownSignals.h"
#include "support/FreshProcess.h"
#include "support/GlContext.h"
#include "support/LogCapture.h"
#include "support/NamedCase.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstddef>
#include <cstdio>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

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

namespace {

// Stop signals in a row, as they come without anyone asking twice: a terminal
// closing hangs up the editor from its shell and again from the kernel as the
// shell ends; a session ending sends SIGTERM and SIGHUP, and closes the terminals
// too. The later ones may also come once the stop sequence has begun.
struct SignalRun : NamedCase {
    std::vector<int> signals;
    bool stopBegunAfterFirst;
};

const SignalRun SignalRuns[] = {
    {"TwoHangUps", {SIGHUP, SIGHUP}, false},
    {"TwoTerminations", {SIGTERM, SIGTERM}, false},
    {"TerminationThenHangUp", {SIGTERM, SIGHUP}, false},
    {"SessionEndingWithATerminal", {SIGTERM, SIGHUP, SIGHUP}, false},
    {"HangUpDuringTheStop", {SIGHUP, SIGHUP}, true},
    {"TerminationDuringTheStop", {SIGTERM, SIGTERM}, true},
};

class ShutdownSignalsRepeated : public testing::TestWithParam<SignalRun> {};

// A signal the editor was started with ignored, and another of the three.
struct IgnoredSignal : NamedCase {
    int ignored;
    int other;
};

const IgnoredSignal IgnoredSignals[] = {
    // Started with nohup: the terminal may close under it.
    {"HangUp", SIGHUP, SIGTERM},
    // Run in the background by a shell without job control.
    {"Interrupt", SIGINT, SIGTERM},
    {"Termination", SIGTERM, SIGHUP},
};

class ShutdownSignalsIgnored : public testing::TestWithParam<IgnoredSignal> {};

} // namespace

// The later signals leave the process alive (its stop goes on and stores what the
// editor keeps), and the first stays the one that asked.
TEST_P(ShutdownSignalsRepeated, LaterSignalsLeaveTheProcessToItsStop)
{
    const SignalRun run = GetParam();
    RunInFreshProcess([run] {
        ASSERT_TRUE(ShutdownSignals::Install());
        for (std::size_t i = 0; i < run.signals.size(); ++i) {
            if (i == 1 && run.stopBegunAfterFirst)
                ShutdownSignals::StopBegun();
            ASSERT_EQ(std::raise(run.signals[i]), 0);
        }
        EXPECT_TRUE(ShutdownSignals::StopRequested());
        EXPECT_EQ(ShutdownSignals::ReceivedSignal(), run.signals.front());
    });
}

INSTANTIATE_TEST_SUITE_P(ShutdownSignals, ShutdownSignalsRepeated, testing::ValuesIn(SignalRuns),
                         [](const testing::TestParamInfo<SignalRun>& info) { return info.param.name; });

// Set before Install as an ignored disposition is inherited through exec: the
// signal stays ignored and asks for nothing; the others still ask for the stop.
TEST_P(ShutdownSignalsIgnored, ASignalIgnoredAtStartStaysIgnored)
{
    const IgnoredSignal row = GetParam();
    RunInFreshProcess([row] {
        ASSERT_NE(std::signal(row.ignored, SIG_IGN), SIG_ERR);
        ASSERT_TRUE(ShutdownSignals::Install());
        struct sigaction current {};
        ASSERT_EQ(sigaction(row.ignored, nullptr, &current), 0);
        EXPECT_EQ(current.sa_handler, SIG_IGN);
        ASSERT_EQ(std::raise(row.ignored), 0);
        EXPECT_FALSE(ShutdownSignals::StopRequested());
        ASSERT_EQ(std::raise(row.other), 0);
        EXPECT_EQ(ShutdownSignals::ReceivedSignal(), row.other);
    });
}

INSTANTIATE_TEST_SUITE_P(ShutdownSignals, ShutdownSignalsIgnored, testing::ValuesIn(IgnoredSignals),
                         [](const testing::TestParamInfo<IgnoredSignal>& info) { return info.param.name; });
