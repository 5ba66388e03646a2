#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// The environment an editor child gets: this process's, with its own settings
// folder (configHome), desktop files (the folder "desktop-data" in it) and silent
// audio; variables named in `removed` are left out.
std::vector<std::string> EditorEnvironment(const std::filesystem::path& configHome,
                                           const std::vector<std::string>& removed = {});

// The texts' characters as an argv- or envp-style array ending in a null pointer;
// valid while the texts are.
std::vector<char*> NullTerminatedPointers(std::vector<std::string>& texts);

class TerminalSession;

// The built editor running as a child process on the current DISPLAY (or as the
// child of a shell in a terminal, see Launch), with its own settings folder
// ($XDG_CONFIG_HOME), desktop files ($XDG_DATA_HOME, the folder "desktop-data"
// beside the settings) and silent audio; standard output and error go to a file the
// test can read.
class EditorProcess {
public:
    // How the editor is started, as a user may start it.
    enum class Launch {
        // By the test itself, with standard input on /dev/null.
        Spawned,
        // Through nohup, which starts it with SIGHUP ignored.
        Nohup,
        // Typed into an interactive shell in a terminal of the test's own (see
        // TerminalSession), as the shell's foreground job: its standard input,
        // output and error are the terminal, whose text goes to the output file
        // until the terminal is closed. Its process is the shell's child.
        InTerminal,
    };

    // Variables named in `removed` are taken out of the editor's environment
    // ("XDG_CONFIG_HOME" among them leaves configHome only as the output's folder).
    // `editor` names another editor binary than this build's.
    EditorProcess(const std::filesystem::path& configHome, const std::vector<std::string>& arguments,
                  const std::vector<std::string>& removed = {}, const std::filesystem::path& editor = {},
                  Launch launch = Launch::Spawned);
    // A child still running is killed. It is also killed when the program ends
    // without this object going away (see StartedProcesses).
    ~EditorProcess();
    EditorProcess(const EditorProcess&) = delete;
    EditorProcess& operator=(const EditorProcess&) = delete;

    bool Started() const { return pid > 0; }
    // The editor's process id; -1 when it did not start.
    pid_t Pid() const { return pid; }
    std::string Output() const;
    // The lines of the output that tell of an X error: each the editor's handler
    // logged ("X error ...", the editor carried on), or the one Xlib's own printed
    // before it ended the process. Empty when there were none.
    std::string XErrors() const;
    // Whether it started and has not ended.
    bool Running() { return !ended(); }
    // Waits until the output holds the text; false when the editor ended or time ran out first.
    bool WaitForOutput(const std::string& text, std::chrono::seconds timeout = std::chrono::seconds(40));
    // The exit code once the editor ended by itself; none when it was still running
    // at the deadline, ended through a signal, or was reaped by the shell it was
    // started from.
    std::optional<int> WaitForExit(std::chrono::seconds timeout = std::chrono::seconds(40));
    std::optional<int> Terminate(std::chrono::seconds timeout = std::chrono::seconds(40));
    // Closes the terminal the editor was started from, as a terminal emulator does
    // (see TerminalSession::Close); false when it was started from none or the
    // terminal is closed already.
    bool CloseTerminal();

private:
    void spawn(std::vector<std::string> argv, std::vector<std::string> environment, Launch launch);
    void startInTerminal(const std::vector<std::string>& argv, const std::vector<std::string>& environment);
    // True once the editor has ended (its status is then kept, unless the shell it
    // was started from reaped it) or never started.
    bool ended();

    pid_t pid = -1;
    std::filesystem::path outputFile;
    std::unique_ptr<TerminalSession> terminal;
    std::optional<int> status;
    // Ended and reaped by the shell it was started from: its status is not known.
    bool reapedElsewhere = false;
};
