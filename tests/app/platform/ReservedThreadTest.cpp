/*
 * Tests ReservedThread, which runs exactly one task on a thread of its own and hands back a
 * future. A second Run throws logic_error, and an exception thrown by the task comes back through
 * the future. Its destructor waits for a running task but ends an unused thread quickly. The
 * Background priority lowers the task's priority below that of the creating thread.
 */
#include "app/platform/ReservedThread.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

using Corvantis::Platform::ReservedThread;

TEST(ReservedThread, RunsItsOneTaskOnItsOwnThreadAndCarriesTheTasksException)
{
    ReservedThread reserved;
    std::thread::id ranOn;
    reserved.Run([&ranOn] { ranOn = std::this_thread::get_id(); }).get();
    EXPECT_NE(ranOn, std::thread::id());
    EXPECT_NE(ranOn, std::this_thread::get_id());
    // Only one task is allowed, so a second Run throws.
    EXPECT_THROW(reserved.Run([] {}), std::logic_error);

    ReservedThread failing;
    auto done = failing.Run([] { throw std::runtime_error("no device"); });
    EXPECT_THROW(done.get(), std::runtime_error);
}

TEST(ReservedThread, ItsEndWaitsForARunningTaskAndEndsAnUnusedThreadAtOnce)
{
    std::atomic<bool> finished{false};
    {
        ReservedThread reserved;
        reserved.Run([&finished] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            finished = true;
        });
    }
    // Set only after a 50 ms sleep, so the destructor must have waited for the task.
    EXPECT_TRUE(finished);

    const auto start = std::chrono::steady_clock::now();
    { ReservedThread unused; }
    // An unused thread must end well within 5 seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(ReservedThread, ABackgroundThreadRunsItsTaskBelowTheThreadThatMadeIt)
{
    // getpriority with a thread id reads that single thread's nice value on Linux.
    const int own = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    const auto niceOfTask = [](ReservedThread::Priority priority) {
        ReservedThread reserved(priority);
        int nice = 0;
        reserved.Run([&nice] { nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())); }).get();
        return nice;
    };
    EXPECT_EQ(niceOfTask(ReservedThread::Priority::Normal), own);
    // Background adds 10 to the nice value, capped at 19: an own value of 0 gives 10, and 15 gives
    // 19.
    EXPECT_EQ(niceOfTask(ReservedThread::Priority::Background), std::min(own + 10, 19));
}
