/*
 * Runs StatusScan on one background thread fed by a single pending slot: Poll fills the slot under
 * the mutex and wakes the thread, run takes the path and scans with the lock released, and finish
 * publishes the result and sets when the same folder may be scanned again. The destructor sets
 * stopping under the mutex before joining, so a waiting thread returns.
 */
#include "packages/StatusWorker.h"

#include "app/FrameScheduler.h"

#include <algorithm>
#include <utility>

namespace Corvantis::Git {

StatusWorker::~StatusWorker()
{
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    if (thread.joinable())
        thread.join();
}

void StatusWorker::Poll(const std::filesystem::path& root)
{
    {
        std::lock_guard lock(mutex);
        // One scan at most waits or runs; requests meanwhile are dropped, not queued.
        if (pending || running)
            return;
        // A different folder skips the delay and is scanned at once.
        if (root == lastRoot && Clock::now() < nextDue)
            return;
        pending = root;
        if (!thread.joinable())
            thread = std::thread([this] { run(); });
    }
    wake.notify_one();
}

std::shared_ptr<const StatusWorker::Result> StatusWorker::Latest() const
{
    std::lock_guard lock(mutex);
    return latest;
}

void StatusWorker::WaitIdle()
{
    std::unique_lock lock(mutex);
    idle.wait(lock, [this] { return !pending && !running; });
}

void StatusWorker::run()
{
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return stopping || pending.has_value(); });
        if (stopping)
            return;
        const std::filesystem::path root = std::move(*pending);
        pending.reset();
        running = true;
        // Unlocked during the scan, so Poll and Latest never wait on it.
        lock.unlock();

        const Clock::time_point start = Clock::now();
        auto result = std::make_shared<const Result>(scan.Run(root));
        const Clock::duration took = Clock::now() - start;

        lock.lock();
        finish(std::move(result), took);
    }
}

void StatusWorker::finish(std::shared_ptr<const Result> result, Clock::duration took)
{
    lastRoot = result->root;
    // A 200 ms scan delays the next by 2 s; a 20 ms scan by the 500 ms minimum.
    nextDue = Clock::now() + std::max<Clock::duration>(RescanDelay, took * 10);
    // The same status again is nothing new: the window keeps what it shows, and no
    // frame is drawn for it.
    const bool same =
        latest && latest->root == result->root && latest->ok == result->ok && latest->paths == result->paths;
    if (!same) {
        latest = std::move(result);
        FrameScheduler::Get().RequestFrame();
    }
    running = false;
    idle.notify_all();
}

} // namespace Corvantis::Git
