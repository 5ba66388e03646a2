#include "app/platform/ShutdownSignals.h"

#include <GLFW/glfw3.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <csignal>

namespace Corvantis::Platform {

namespace {
std::atomic<int> receivedSignal{0};
std::atomic<bool> stopLogged{false};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free flag");

void recordSignal(int signal) { receivedSignal.store(signal, std::memory_order_relaxed); }

bool installFor(int signal)
{
    struct sigaction action {};
    action.sa_handler = recordSignal;
    sigemptyset(&action.sa_mask);
    // Reset after the first delivery: pressing Ctrl+C again ends a stuck editor.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    return sigaction(signal, &action, nullptr) == 0;
}
} // namespace

bool ShutdownSignals::Install()
{
    const bool interrupt = installFor(SIGINT);
    const bool terminate = installFor(SIGTERM);
    return interrupt && terminate;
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
