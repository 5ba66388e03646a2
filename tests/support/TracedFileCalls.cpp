/*
 * Forks a child that asks to be traced and stops itself, then resumes it from one system-call stop
 * to the next until it ends. At each entry stop the call is sorted, and reads and writes are noted
 * with the file behind their first argument and that file's mode. Other signals are handed back to
 * the child. Any failure or a nonzero exit leaves its reason in error.
 */
#include "support/TracedFileCalls.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <string>

#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The exit status of a child that could not ask to be traced.
constexpr int CannotBeTraced = 126;

// Sorts the system calls whose first argument is a descriptor being read or written; any other
// number gives nothing.
std::optional<TracedFileCalls::Kind> kindOf(unsigned long long call)
{
    switch (call) {
    case SYS_read:
    case SYS_pread64:
    case SYS_readv:
    case SYS_preadv:
    case SYS_preadv2: return TracedFileCalls::Kind::Read;
    case SYS_write:
    case SYS_pwrite64:
    case SYS_writev:
    case SYS_pwritev:
    case SYS_pwritev2: return TracedFileCalls::Kind::Write;
    default: return std::nullopt;
    }
}

// Waits for the child's next stop or end; false when waiting failed.
bool waitFor(pid_t child, int& status)
{
    // Retried when a signal interrupts the wait, so that an interrupted wait is not taken for a
    // lost child.
    for (;;) {
        if (::waitpid(child, &status, 0) == child)
            return true;
        if (errno != EINTR)
            return false;
    }
}

} // namespace

TracedFileCalls::TracedFileCalls(const std::function<bool()>& body)
{
    const pid_t child = ::fork();
    if (child < 0) {
        error = std::string("fork: ") + std::strerror(errno);
        return;
    }
    if (child == 0) {
        // Stopped until the tracer has set its options; nothing of the body runs
        // untraced.
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0 || ::raise(SIGSTOP) != 0)
            ::_exit(CannotBeTraced);
        ::_exit(body() ? 0 : 1);
    }
    trace(child);
}

void TracedFileCalls::trace(pid_t child)
{
    int status = 0;
    // The first stop expected is the child's own SIGSTOP; a child that exited or was killed
    // instead is not killed again.
    if (!waitFor(child, status) || !WIFSTOPPED(status)) {
        error = "the child did not stop to be traced";
        if (!WIFEXITED(status) && !WIFSIGNALED(status)) {
            ::kill(child, SIGKILL);
            waitFor(child, status);
        }
        return;
    }
    // The child goes with the tracer, should the test end before it.
    if (::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) != 0) {
        error = std::string("PTRACE_SETOPTIONS: ") + std::strerror(errno);
        ::kill(child, SIGKILL);
        waitFor(child, status);
        return;
    }
    // A signal that stopped the child, delivered with the next resume; zero delivers none.
    int pending = 0;
    for (;;) {
        if (::ptrace(PTRACE_SYSCALL, child, nullptr, pending) != 0 || !waitFor(child, status)) {
            error = std::string("tracing failed: ") + std::strerror(errno);
            ::kill(child, SIGKILL);
            waitFor(child, status);
            return;
        }
        pending = 0;
        if (WIFEXITED(status)) {
            if (WEXITSTATUS(status) == CannotBeTraced)
                error = "the child could not be traced";
            else if (WEXITSTATUS(status) != 0)
                error = "the body failed (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
            return;
        }
        if (WIFSIGNALED(status)) {
            error = std::string("the child was ended by ") + ::strsignal(WTERMSIG(status));
            return;
        }
        // With TRACESYSGOOD a system-call stop reports SIGTRAP with bit 0x80 set, which tells it
        // apart from a real SIGTRAP.
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            // A signal for the child itself: handed on.
            pending = WSTOPSIG(status);
            continue;
        }
        // Each call stops twice, at entry and at exit; only the entry is used, before any bytes
        // move.
        __ptrace_syscall_info info{};
        if (::ptrace(PTRACE_GET_SYSCALL_INFO, child, reinterpret_cast<void*>(sizeof info), &info) <= 0 ||
            info.op != PTRACE_SYSCALL_INFO_ENTRY)
            continue;
        if (const auto kind = kindOf(info.entry.nr))
            note(child, *kind, info.entry.args[0]);
    }
}

void TracedFileCalls::note(pid_t child, Kind kind, unsigned long long descriptor)
{
    // The /proc link names the file the descriptor is open on; stat follows it to that file's
    // mode, and the mask keeps the permission, set-id and sticky bits.
    const fs::path open = fs::path("/proc") / std::to_string(child) / "fd" / std::to_string(descriptor);
    std::error_code failure;
    const fs::path file = fs::read_symlink(open, failure);
    struct stat status {};
    if (failure || ::stat(open.c_str(), &status) != 0)
        return; // not an open descriptor: the call fails without touching any file
    calls.push_back({kind, file, static_cast<unsigned>(status.st_mode & 07777)});
}

std::vector<TracedFileCalls::Call> TracedFileCalls::Into(Kind kind, const fs::path& folder,
                                                         const std::string& namePrefix) const
{
    std::error_code failure;
    // The folder is resolved as the noted paths are, so "/tmp/a/../a" matches files in "/tmp/a";
    // if it cannot be resolved nothing matches, and files in subfolders never do since the parent
    // path must be equal.
    const fs::path resolved = fs::canonical(folder, failure);
    std::vector<Call> matching;
    for (const Call& call : calls) {
        if (call.kind == kind && !failure && call.file.parent_path() == resolved &&
            call.file.filename().string().starts_with(namePrefix))
            matching.push_back(call);
    }
    return matching;
}
