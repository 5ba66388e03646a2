#pragma once

#include <sys/types.h>

// Sees that the processes the test support starts (X servers, editors) end
// however the program that started them ends. Their owners end them when they go
// out of scope, also on an early return or an exception that is caught; this
// ends those still running when the program exits (exit, which Xlib's default
// error handlers call), terminates (an exception nobody caught, abort), crashes,
// or is ended by SIGTERM, SIGINT, SIGHUP, SIGQUIT or SIGPIPE. A signal the
// program handles itself is left to it. Safe from any thread.
class StartedProcesses {
public:
    // Lists a process this program started. It is ended with endSignal (SIGTERM
    // for an X server, which then removes its socket and lock file; SIGKILL for an
    // editor), and with SIGKILL when it is still there a few seconds later.
    static void Add(pid_t pid, int endSignal);
    // Takes a process off the list; its owner does so before reaping it, as its
    // number may be given to another process once it is reaped.
    static void Remove(pid_t pid);
    // Ends and reaps every listed process that this process started. Only
    // async-signal-safe calls: a signal handler runs it.
    static void EndAll();
};
