#include "app/FrameScheduler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using Corvantis::FrameScheduler;

namespace {

// A frame loop on a fake clock: it draws while frames are due, each taking a
// sixtieth of a second, and otherwise jumps to the next deadline, as a loop that
// waits for events with that timeout would. `during` runs inside every frame.
struct Loop {
    FrameScheduler scheduler;
    double now = 0.0;
    std::vector<double> frames;

    // Runs until `until` on the clock; returns the frames drawn meanwhile.
    int RunUntil(double until, const std::function<void(FrameScheduler&)>& during = {})
    {
        const std::size_t before = frames.size();
        while (now < until) {
            if (scheduler.FrameDue(now)) {
                scheduler.BeginFrame(now);
                frames.push_back(now);
                if (during)
                    during(scheduler);
                now += 1.0 / 60.0;
                continue;
            }
            const auto next = scheduler.NextDeadline();
            now = next ? std::min(std::max(*next, now), until) : until;
            if (now >= until)
                break;
        }
        return static_cast<int>(frames.size() - before);
    }
};

} // namespace

TEST(FrameScheduler, AnIdleLoopDrawsNothingAndAnInputDrawsTheSettlingFrames)
{
    Loop loop;
    EXPECT_EQ(loop.RunUntil(10.0), 0);

    loop.scheduler.NoteInput();
    EXPECT_EQ(loop.RunUntil(20.0), FrameScheduler::SettleFrames);

    // An event during the last settling frame settles afresh from there.
    loop.scheduler.NoteInput();
    int frame = 0;
    EXPECT_EQ(loop.RunUntil(30.0,
                            [&frame](FrameScheduler& scheduler) {
                                if (++frame == FrameScheduler::SettleFrames)
                                    scheduler.NoteInput();
                            }),
              2 * FrameScheduler::SettleFrames);
}

TEST(FrameScheduler, WhatMovesIsDrawnForAsLongAsItAsks)
{
    Loop loop;
    loop.scheduler.RequestFrame();
    int asked = 0;
    // Something animates for 30 frames, then stops asking.
    EXPECT_EQ(loop.RunUntil(10.0,
                            [&asked](FrameScheduler& scheduler) {
                                if (++asked < 30)
                                    scheduler.RequestFrame();
                            }),
              30);
}

TEST(FrameScheduler, ATimedRequestDrawsOneFrameAtItsTimeAndOnlyWhileItIsMadeAgain)
{
    Loop loop;
    loop.scheduler.RequestFrame();
    // The first frame shows a countdown that changes in 2.5 s; the frame at that
    // time no longer shows it.
    bool first = true;
    EXPECT_EQ(loop.RunUntil(100.0,
                            [&first](FrameScheduler& scheduler) {
                                if (std::exchange(first, false)) {
                                    scheduler.RequestFrameIn(2.5);
                                    scheduler.RequestFrameIn(7.0); // the earliest counts
                                }
                            }),
              2);
    ASSERT_EQ(loop.frames.size(), 2u);
    EXPECT_DOUBLE_EQ(loop.frames[1], 2.5);
}

TEST(FrameScheduler, ACheckDrawsAFrameOnlyWhenItFindsAChange)
{
    Loop loop;
    bool changed = false;
    int asked = 0;
    const auto watch = [&](FrameScheduler& scheduler) {
        scheduler.CheckEvery(1.0, [&] {
            ++asked;
            return changed;
        });
    };
    loop.scheduler.RequestFrame();
    EXPECT_EQ(loop.RunUntil(10.5, watch), 1) << "no change, no frame";
    EXPECT_EQ(asked, 10) << "asked once a second";

    changed = true;
    EXPECT_EQ(loop.RunUntil(11.5, watch), 1);
    EXPECT_DOUBLE_EQ(loop.frames.back(), 11.0);
}

// Another thread's request ends the loop's wait at once, through the waker: here a
// condition variable stands for the windowing library's event queue.
TEST(FrameScheduler, ARequestFromAnotherThreadWakesTheWaitingLoop)
{
    FrameScheduler scheduler;
    std::mutex queueMutex;
    std::condition_variable queue;
    int events = 0;
    scheduler.SetWaker([&] {
        std::lock_guard lock(queueMutex);
        ++events;
        queue.notify_all();
    });
    scheduler.BeginFrame(0.0);
    ASSERT_FALSE(scheduler.FrameDue(0.0));

    ASSERT_TRUE(scheduler.BeginWait());
    std::thread worker([&scheduler] {
        scheduler.RequestFrame();
        scheduler.RequestFrame(); // one wake per wait
    });
    {
        std::unique_lock lock(queueMutex);
        // The deadline only keeps a broken wake from hanging the test.
        EXPECT_TRUE(queue.wait_for(lock, std::chrono::seconds(30), [&] { return events > 0; }));
    }
    worker.join();
    scheduler.EndWait();
    EXPECT_EQ(events, 1);
    EXPECT_TRUE(scheduler.FrameDue(0.0));

    // Asked for before the loop began to wait: it does not wait at all.
    EXPECT_FALSE(scheduler.BeginWait());
    scheduler.BeginFrame(1.0);
    EXPECT_FALSE(scheduler.FrameDue(1.0));
    // Outside a wait nothing is woken.
    scheduler.RequestFrame();
    EXPECT_EQ(events, 1);
}
