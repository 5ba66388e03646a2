#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

namespace Corvantis::Platform {

// Reaps the children the editor starts without waiting for them (the desktop's
// opener, ...), so that none is left behind as a zombie. One thread for the whole
// process, started with the first child handed over and joined by Stop at
// shutdown. It waits only for the children handed to it, each by its id, and
// leaves every other child of the process to whoever started it.
class ChildReaper {
public:
    // How often the children handed over are looked at while any is running.
    static constexpr int PollMilliseconds = 100;

    static ChildReaper& Get();

    ChildReaper() = default;
    ~ChildReaper();
    ChildReaper(const ChildReaper&) = delete;
    ChildReaper& operator=(const ChildReaper&) = delete;

    // Takes over a child started with fork or posix_spawn: it is reaped once it ends.
    void Adopt(pid_t child);

    // Reaps the children that have ended and joins the thread without waiting for
    // the others, which the system takes over when the editor exits. A later Adopt
    // starts the thread again.
    void Stop();

    // The children handed over that have not been reaped yet.
    std::size_t Pending() const;

private:
    void run();
    // Under the lock: reaps the children that have ended, without blocking.
    void reapEnded();

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::vector<pid_t> children;
    bool stopping = false;
    std::thread thread;
};

} // namespace Corvantis::Platform
