#include "app/platform/ReservedThread.h"

#include <stdexcept>
#include <utility>

#include <sys/resource.h>
#include <unistd.h>

namespace Corvantis::Platform {

namespace {
constexpr int BackgroundNiceIncrease = 10;
} // namespace

ReservedThread::ReservedThread(Priority priority) : thread([this, priority] { serve(priority); }) {}

ReservedThread::~ReservedThread()
{
    {
        std::lock_guard lock(mutex);
        closing = true;
    }
    handed.notify_one();
}

std::future<void> ReservedThread::Run(std::function<void()> work)
{
    std::future<void> done;
    {
        std::lock_guard lock(mutex);
        if (taken)
            throw std::logic_error("A reserved thread runs one task only");
        taken = true;
        task.emplace(std::move(work));
        done = task->get_future();
    }
    handed.notify_one();
    return done;
}

void ReservedThread::serve(Priority priority)
{
    // Linux gives each thread its own nice value; this one only lowers it, which
    // needs no privilege. Failing, the task runs at the normal priority.
    if (priority == Priority::Background)
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), getpriority(PRIO_PROCESS, 0) + BackgroundNiceIncrease);
    std::unique_lock lock(mutex);
    handed.wait(lock, [this] { return task.has_value() || closing; });
    if (!task)
        return;
    lock.unlock();
    (*task)();
}

} // namespace Corvantis::Platform
