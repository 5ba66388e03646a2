#pragma once

#include "packages/StatusScan.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace Corvantis::Git {

// Runs status scans off the frame, so that a large working copy never holds up the
// editor. The window asks every frame; a scan starts when none runs and the last
// one is old enough (at once for a new folder), and its result replaces the
// previous one. The thread is started by the first request and joined by the
// destructor; it works on its own copy of the folder path and its own repository
// handle.
class StatusWorker {
public:
    using Result = StatusScan::Result;
    using Clock = std::chrono::steady_clock;

    // A finished scan is repeated no sooner than this, nor sooner than ten times its
    // own duration, so a large repository does not keep a core busy.
    static constexpr std::chrono::milliseconds RescanDelay{500};

    StatusWorker() = default;
    ~StatusWorker();
    StatusWorker(const StatusWorker&) = delete;
    StatusWorker& operator=(const StatusWorker&) = delete;

    // Asks for the status of the working copy at root; cheap, for every frame.
    void Poll(const std::filesystem::path& root);

    // The newest finished scan, or null before the first. A new result is a new
    // object, so comparing pointers tells whether anything arrived; a scan that
    // found the same status as the last keeps the last object, and one that found
    // another asks the frame scheduler for a frame that shows it.
    std::shared_ptr<const Result> Latest() const;

    // Blocks until no scan is waiting or running.
    void WaitIdle();

private:
    void run();
    void finish(std::shared_ptr<const Result> result, Clock::duration took);

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::optional<std::filesystem::path> pending;
    bool running = false;
    bool stopping = false;
    std::filesystem::path lastRoot;
    Clock::time_point nextDue{};
    std::shared_ptr<const Result> latest;
    // Only the worker thread touches the scan.
    StatusScan scan;
    std::thread thread;
};

} // namespace Corvantis::Git
