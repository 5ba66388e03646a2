#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

// An interactive shell (bash without start-up files) in a pseudo-terminal of the
// test's own, as a terminal emulator runs one: the shell leads a session of its own
// with the terminal's slave side as its controlling terminal and as its standard
// input, output and error; a line is typed into the master side as keys are; what
// the terminal shows is copied into a file as it comes (read at once, so that a
// program writing to the terminal never waits for it).
//
// While it lives this process is a child subreaper: a program the shell started
// that outlives the shell becomes this process's child, so that its exit status
// can be read; the previous setting is given back when it goes. The shell is killed
// with this object, or with the program however it ends (see StartedProcesses).
class TerminalSession {
public:
    // Starts the shell with this environment (its programs inherit it), a prompt
    // of its own and no history file. `shown` receives what the terminal shows.
    TerminalSession(const std::vector<std::string>& environment, const std::filesystem::path& shown);
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // Whether the terminal was opened and the shell started.
    bool Ok() const { return shell > 0; }
    pid_t Shell() const { return shell; }

    // Waits for the shell's next prompt, then types the line and Enter; false when
    // the prompt did not come (within 20 s) or the terminal is closed.
    bool TypeLine(const std::string& line);

    // The shell's child once it runs `program` (the shell's fork has executed it);
    // -1 when none did within the timeout.
    pid_t WaitForChildRunning(const std::filesystem::path& program, std::chrono::seconds timeout) const;

    // Closes the terminal as an emulator does when its window is closed or its
    // process ends: the master side closed, and SIGHUP to the shell. Nothing more
    // is copied. False when it was closed already.
    bool Close();

    // The word quoted for the shell, taken literally whatever it holds.
    static std::string Quoted(const std::string& word);

private:
    // The copying thread's loop: from the master side to the file until the
    // terminal has no more readers on the slave side or the copying is stopped.
    void copyShown();
    void stopCopying();
    std::size_t promptsShown() const;

    std::filesystem::path shownFile;
    int master = -1;
    int shown = -1;
    int stopCopyingPipe[2] = {-1, -1};
    std::thread copier;
    pid_t shell = -1;
    int previousSubreaper = 0;
    bool subreaper = false;
    std::size_t linesTyped = 0;
};
