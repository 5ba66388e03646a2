#include "support/StartedProcesses.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <mutex>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A fixed table of lock-free fields, so that a signal handler can read it. A slot
// is free while pid is 0 and being filled while it is -1. The starter's number
// keeps a child made by fork (as a death test's) from ending its parent's
// processes.
struct Slot {
    std::atomic<pid_t> pid{0};
    std::atomic<pid_t> starter{0};
    std::atomic<int> endSignal{0};
};
static_assert(std::atomic<pid_t>::is_always_lock_free, "a signal handler reads the table");
constexpr int SlotCount = 64;
Slot slots[SlotCount];

// How long a process that was asked to end has before it is killed.
constexpr int GraceSteps = 300;
constexpr long StepNanoseconds = 10'000'000;

const int EndingSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
std::terminate_handler previousTerminate = nullptr;

void endAllThenTerminate()
{
    StartedProcesses::EndAll();
    if (previousTerminate != nullptr)
        previousTerminate();
    std::abort();
}

// Installed with SA_RESETHAND: the signal, raised again, then has its default effect.
void endAllThenDie(int signal)
{
    const int savedErrno = errno;
    StartedProcesses::EndAll();
    errno = savedErrno;
    raise(signal);
}

void endAllAtExit() { StartedProcesses::EndAll(); }

// Only where the signal would end the program as it stands.
void installFor(int signal)
{
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) != 0 ||
        current.sa_handler != SIG_DFL)
        return;
    struct sigaction ending {};
    ending.sa_handler = endAllThenDie;
    sigemptyset(&ending.sa_mask);
    ending.sa_flags = SA_RESETHAND;
    sigaction(signal, &ending, nullptr);
}

void installEndings()
{
    std::atexit(endAllAtExit);
    previousTerminate = std::set_terminate(endAllThenTerminate);
    for (int signal : EndingSignals)
        installFor(signal);
}

bool ended(pid_t pid)
{
    const pid_t reaped = waitpid(pid, nullptr, WNOHANG);
    // Reaped here, or by someone else already.
    return reaped == pid || reaped < 0;
}

} // namespace

void StartedProcesses::Add(pid_t pid, int endSignal)
{
    static std::once_flag installed;
    std::call_once(installed, installEndings);
    for (Slot& slot : slots) {
        pid_t free = 0;
        if (!slot.pid.compare_exchange_strong(free, -1))
            continue;
        slot.starter.store(getpid());
        slot.endSignal.store(endSignal);
        slot.pid.store(pid);
        return;
    }
    std::fprintf(stderr, "More than %d started processes: process %d is not ended if this program dies\n", SlotCount,
                 static_cast<int>(pid));
}

void StartedProcesses::Remove(pid_t pid)
{
    const pid_t self = getpid();
    for (Slot& slot : slots)
        if (slot.pid.load() == pid && slot.starter.load() == self)
            slot.pid.store(0);
}

void StartedProcesses::EndAll()
{
    const pid_t self = getpid();
    pid_t ending[SlotCount];
    int count = 0;
    for (Slot& slot : slots) {
        const pid_t pid = slot.pid.load();
        if (pid <= 0 || slot.starter.load() != self)
            continue;
        kill(pid, slot.endSignal.load());
        ending[count++] = pid;
        slot.pid.store(0);
    }
    const timespec step{0, StepNanoseconds};
    for (int i = 0; i < count; ++i) {
        bool gone = false;
        for (int wait = 0; !(gone = ended(ending[i])) && wait < GraceSteps; ++wait)
            nanosleep(&step, nullptr);
        if (!gone) {
            kill(ending[i], SIGKILL);
            waitpid(ending[i], nullptr, 0);
        }
    }
}
