#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

// Runs a body in a child process that it traces (ptrace; tracing one's own child
// needs no privileges) and stops at the entry of every system call that reads or
// writes through a file descriptor (read, pread64, readv, preadv, preadv2 and the
// write calls of the same forms). There, before a byte moves, it notes the file the
// descriptor is open on and that file's permission bits at that moment, as anyone
// else on the system could see them. What a body does to a file between two of its
// calls is told without depending on when anything runs.
//
// The body runs in a forked copy of this process in which only the calling thread
// goes on: it must not need a lock another thread may hold, so a test runs it in a
// fresh process (RunInFreshProcess) whenever other threads may be running. Whatever
// process-wide state the body changes (the umask, say) goes with the child.
class TracedFileCalls {
public:
    enum class Kind { Read, Write };
    struct Call {
        Kind kind;
        // As the system names the open file (/proc/<pid>/fd/<n>): an absolute path
        // with every link resolved.
        std::filesystem::path file;
        unsigned permissions;
    };

    // Runs the body to its end under the trace.
    explicit TracedFileCalls(const std::function<bool()>& body);

    // Whether the child ran to its end under the trace and the body returned true;
    // Error says otherwise what went wrong.
    bool Ok() const { return error.empty(); }
    const std::string& Error() const { return error; }

    // Every call seen, in order.
    const std::vector<Call>& Calls() const { return calls; }
    // The calls of that kind on files of the folder whose names begin with the
    // prefix (the folder given as any path that leads to it).
    std::vector<Call> Into(Kind kind, const std::filesystem::path& folder, const std::string& namePrefix) const;

private:
    void trace(pid_t child);
    void note(pid_t child, Kind kind, unsigned long long descriptor);

    std::vector<Call> calls;
    std::string error;
};
