#pragma once

#include <chrono>
#include <filesystem>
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

// The built editor running as a child process on the current DISPLAY, with its own
// settings folder ($XDG_CONFIG_HOME), desktop files ($XDG_DATA_HOME, the folder
// "desktop-data" beside the settings) and silent audio; standard output and error
// go to a file the test can read.
class EditorProcess {
public:
    // Variables named in `removed` are taken out of the editor's environment
    // ("XDG_CONFIG_HOME" among them leaves configHome only as the output's folder).
    // `editor` names another editor binary than this build's.
    EditorProcess(const std::filesystem::path& configHome, const std::vector<std::string>& arguments,
                  const std::vector<std::string>& removed = {}, const std::filesystem::path& editor = {});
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
    // at the deadline or ended through a signal.
    std::optional<int> WaitForExit(std::chrono::seconds timeout = std::chrono::seconds(40));
    std::optional<int> Terminate(std::chrono::seconds timeout = std::chrono::seconds(40));

private:
    // True once the editor has ended (its status is then kept) or never started.
    bool ended();

    pid_t pid = -1;
    std::filesystem::path outputFile;
    std::optional<int> status;
};
