#include "app/platform/ReservedThread.h"

#include <stdexcept>
#include <utility>

namespace Corvantis::Platform {

ReservedThread::ReservedThread() : thread([this] { serve(); }) {}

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

void ReservedThread::serve()
{
    std::unique_lock lock(mutex);
    handed.wait(lock, [this] { return task.has_value() || closing; });
    if (!task)
        return;
    lock.unlock();
    (*task)();
}

} // namespace Corvantis::Platform
