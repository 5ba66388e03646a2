/*
 * Holds adopted child ids and one thread that reaps them with non-blocking waitpid. Adopt adds an
 * id and starts the thread if none runs. run sleeps until a child arrives, then polls every
 * PollMilliseconds. Stop sets stopping, joins the thread, and clears the flag so that a later
 * Adopt restarts it.
 */
#include "app/platform/ChildReaper.h"

#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace Corvantis::Platform {

ChildReaper& ChildReaper::Get()
{
    static ChildReaper instance;
    return instance;
}

ChildReaper::~ChildReaper() { Stop(); }

void ChildReaper::Adopt(pid_t child)
{
    if (child <= 0)
        return;
    std::lock_guard lock(mutex);
    children.push_back(child);
    if (!thread.joinable())
        thread = std::thread(&ChildReaper::run, this);
    wake.notify_one();
}

void ChildReaper::Stop()
{
    {
        std::lock_guard lock(mutex);
        if (!thread.joinable())
            return;
        stopping = true;
    }
    wake.notify_one();
    thread.join();
    std::lock_guard lock(mutex);
    // Cleared after the join, or a thread restarted by Adopt would exit at once.
    stopping = false;
}

std::size_t ChildReaper::Pending() const
{
    std::lock_guard lock(mutex);
    return children.size();
}

void ChildReaper::run()
{
    std::unique_lock lock(mutex);
    while (!stopping) {
        reapEnded();
        if (children.empty())
            wake.wait(lock, [this] { return stopping || !children.empty(); });
        else
            wake.wait_for(lock, std::chrono::milliseconds(PollMilliseconds), [this] { return stopping; });
    }
    reapEnded();
}

void ChildReaper::reapEnded()
{
    // A child someone else reaped already (ECHILD) is no longer ours to wait for.
    std::erase_if(children, [](pid_t child) {
        int status = 0;
        pid_t result = 0;
        do
            result = waitpid(child, &status, WNOHANG);
        while (result < 0 && errno == EINTR);
        // Zero means the child is still running, so its id stays; a reap or any error other than
        // EINTR drops it.
        return result != 0;
    });
}

} // namespace Corvantis::Platform
