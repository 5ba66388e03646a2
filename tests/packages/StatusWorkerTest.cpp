#include "packages/StatusWorker.h"
#include "app/FrameScheduler.h"
#include "support/GitWorkingCopy.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <thread>

using Corvantis::FrameScheduler;
using Corvantis::Git::StatusWorker;
using testing::ElementsAre;

// Every scan that finds another status than the last asks for a frame that shows it.
TEST(StatusWorker, ScansOffTheCallerAndRescansOnlyWhenDueOrForAnotherFolder)
{
    FrameScheduler& frames = FrameScheduler::Get();
    GitWorkingCopy first;
    first.Write("a.txt", "one\n");
    first.CommitAll();
    first.Write("a.txt", "one, edited\n");
    GitWorkingCopy second;
    second.Write("b.txt", "one\n");
    second.CommitAll();

    StatusWorker worker;
    EXPECT_EQ(worker.Latest(), nullptr);
    frames.BeginFrame(0.0);
    worker.Poll(first.Path());
    worker.WaitIdle();
    EXPECT_TRUE(frames.FrameDue(0.0));
    const std::shared_ptr<const StatusWorker::Result> scanned = worker.Latest();
    ASSERT_NE(scanned, nullptr);
    EXPECT_TRUE(scanned->ok);
    EXPECT_EQ(scanned->root, first.Path());
    EXPECT_THAT(scanned->paths, ElementsAre("a.txt"));

    // Asked again at once: the last scan still stands.
    worker.Poll(first.Path());
    worker.WaitIdle();
    EXPECT_EQ(worker.Latest(), scanned);

    // Another folder is scanned at once.
    frames.BeginFrame(0.0);
    worker.Poll(second.Path());
    worker.WaitIdle();
    EXPECT_TRUE(frames.FrameDue(0.0));
    ASSERT_NE(worker.Latest(), scanned);
    EXPECT_EQ(worker.Latest()->root, second.Path());
    EXPECT_TRUE(worker.Latest()->paths.empty());

    // After the delay the same folder is scanned again, and sees the change.
    second.Write("b.txt", "two, edited\n");
    std::this_thread::sleep_for(StatusWorker::RescanDelay + std::chrono::milliseconds(50));
    frames.BeginFrame(0.0);
    worker.Poll(second.Path());
    worker.WaitIdle();
    EXPECT_THAT(worker.Latest()->paths, ElementsAre("b.txt"));
    EXPECT_TRUE(frames.FrameDue(0.0));
}
