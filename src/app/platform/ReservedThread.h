#pragma once

#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

namespace Corvantis::Platform {

// A thread made now for one task handed to it later. While a library is being
// loaded (the OpenGL driver takes tens of milliseconds, on a worker at start-up),
// the C library's loader holds a lock that a new thread also needs before it can
// start: a thread made in that time keeps its maker waiting until the load is
// done. A thread made before then takes its task at once.
class ReservedThread {
public:
    enum class Priority {
        Normal,
        // Below the process's other threads (a nice value 10 higher): where there
        // are fewer free cores than runnable threads, the work on the way to what
        // the user waits for goes first.
        Background,
    };

    explicit ReservedThread(Priority priority = Priority::Normal);
    // Waits for the task, if one was given; without one the thread ends unused.
    ~ReservedThread();
    ReservedThread(const ReservedThread&) = delete;
    ReservedThread& operator=(const ReservedThread&) = delete;

    // Runs the task on the thread; the future is ready when it has run, with its
    // exception, if it threw one. One task per thread: a second one is refused
    // with std::logic_error.
    std::future<void> Run(std::function<void()> task);

private:
    void serve(Priority priority);

    std::mutex mutex;
    std::condition_variable handed;
    std::optional<std::packaged_task<void()>> task;
    bool taken = false;
    bool closing = false;
    // Last, so that it starts once the members above exist and is joined first.
    std::jthread thread;
};

} // namespace Corvantis::Platform
