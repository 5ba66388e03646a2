#include "app/platform/ShutdownSignals.h"

#include <GLFW/glfw3.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <csignal>
#include <unistd.h>

namespace Corvantis::Platform {

namespace {
std::atomic<int> receivedSignal{0};
std::atomic<bool> stopLogged{false};
std::atomic<bool> stopBegun{false};
std::atomic<bool> graceRunning{false};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free flag");
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");

// Only async-signal-safe calls here: the flag, and alarm for the grace. The first
// signal is the one that asked; later ones find the stop asked for already.
void recordSignal(int signal)
{
    int none = 0;
    receivedSignal.compare_exchange_strong(none, signal, std::memory_order_relaxed);
    if (!stopBegun.load(std::memory_order_relaxed) && !graceRunning.exchange(true))
        alarm(ShutdownSignals::StopGraceSeconds);
}

// The grace ran out before the stop sequence began.
void endWithoutStop(int)
{
    static constexpr char Said[] = "The editor did not begin its stop in time after the signal; ending now\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, Said, sizeof(Said) - 1);
    _exit(128 + receivedSignal.load(std::memory_order_relaxed));
}

bool installFor(int signal)
{
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) != 0)
        return false;
    // Ignored when the editor was started (nohup ignores SIGHUP, a shell without job
    // control SIGINT for a job it runs in the background): the user asked for that.
    if ((current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_IGN)
        return true;
    struct sigaction action {};
    action.sa_handler = recordSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // Reset after the first delivery: pressing Ctrl+C again ends a stuck editor. Not
    // so for the others, which come in twos without anyone asking twice: a terminal
    // closing sends SIGHUP from its shell and again from the kernel as the shell
    // ends, and a session ending sends SIGTERM and SIGHUP.
    if (signal == SIGINT)
        action.sa_flags |= SA_RESETHAND;
    return sigaction(signal, &action, nullptr) == 0;
}
} // namespace

bool ShutdownSignals::Install()
{
    const bool interrupt = installFor(SIGINT);
    const bool terminate = installFor(SIGTERM);
    // Sent when the terminal the editor was started from is closed.
    const bool hangUp = installFor(SIGHUP);
    struct sigaction grace {};
    grace.sa_handler = endWithoutStop;
    sigemptyset(&grace.sa_mask);
    const bool alarmed = sigaction(SIGALRM, &grace, nullptr) == 0;
    return interrupt && terminate && hangUp && alarmed;
}

void ShutdownSignals::StopBegun()
{
    stopBegun.store(true, std::memory_order_relaxed);
    alarm(0);
}

bool ShutdownSignals::StopRequested() { return ReceivedSignal() != 0; }

int ShutdownSignals::ReceivedSignal() { return receivedSignal.load(std::memory_order_relaxed); }

bool ShutdownSignals::CloseWindowIfRequested(GLFWwindow* window)
{
    const int signal = ReceivedSignal();
    if (signal == 0)
        return false;
    if (!stopLogged.exchange(true))
        spdlog::info("Received signal {}; closing the editor", signal);
    if (window != nullptr)
        glfwSetWindowShouldClose(window, GLFW_TRUE);
    return true;
}

} // namespace Corvantis::Platform
