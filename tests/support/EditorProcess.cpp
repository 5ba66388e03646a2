/*
 * Starts the editor as a separate process for tests and follows it until it ends. It is started
 * either with posix_spawnp (optionally under nohup) or by typing a command line into a terminal
 * session. Its environment points at a private configuration folder, and its output goes to a file
 * in that folder. A started process is registered with StartedProcesses; ended polls it without
 * blocking, WaitForExit and Terminate build on ended, and the destructor kills and reaps any
 * process not yet seen to end.
 */
#include "support/EditorProcess.h"

#include "support/StartedProcesses.h"
#include "support/TerminalSession.h"
#include "support/WaitUntil.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

std::vector<std::string> EditorEnvironment(const std::filesystem::path& configHome,
                                           const std::vector<std::string>& removed)
{
    // The match includes the "=", so the name HOME does not match an entry such as HOMEDIR=x.
    const auto named = [](const std::string& entry, const std::string& name) {
        return entry.rfind(name + "=", 0) == 0;
    };
    const auto isRemoved = [&](const std::string& entry) {
        return std::any_of(removed.begin(), removed.end(), [&](const std::string& name) { return named(entry, name); });
    };
    const auto kept = [&](const std::string& name) {
        return std::find(removed.begin(), removed.end(), name) == removed.end();
    };
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string entry = *variable;
        // These three are always dropped from the inherited environment and set again below, so
        // the parent's values never reach the editor.
        if (!named(entry, "XDG_CONFIG_HOME") && !named(entry, "XDG_DATA_HOME") && !named(entry, "ALSOFT_DRIVERS") &&
            !isRemoved(entry))
            environment.push_back(entry);
    }
    // Listing XDG_CONFIG_HOME in removed leaves it out altogether rather than set to the folder.
    if (kept("XDG_CONFIG_HOME"))
        environment.push_back("XDG_CONFIG_HOME=" + configHome.string());
    // The recent documents of a project opened here stay out of the user's own list.
    if (kept("XDG_DATA_HOME"))
        environment.push_back("XDG_DATA_HOME=" + (configHome / "desktop-data").string());
    environment.push_back("ALSOFT_DRIVERS=null");
    return environment;
}

// The pointers point into the strings themselves, so the vector must stay alive and unchanged
// until the spawn; the final null ends the list as argv and envp require.
std::vector<char*> NullTerminatedPointers(std::vector<std::string>& texts)
{
    std::vector<char*> result;
    for (std::string& text : texts)
        result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

EditorProcess::EditorProcess(const std::filesystem::path& configHome, const std::vector<std::string>& arguments,
                             const std::vector<std::string>& removed, const std::filesystem::path& editor,
                             Launch launch)
    : outputFile(configHome / "editor-output.txt")
{
    // With no editor path given, the editor built in the build directory is run.
    std::vector<std::string> argv = {editor.empty() ? CORVANTIS_BINARY_DIR "/corvantis-editor" : editor.string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environment = EditorEnvironment(configHome, removed);
    if (launch == Launch::InTerminal)
        startInTerminal(argv, environment);
    else
        spawn(std::move(argv), std::move(environment), launch);
    // Only a launch that produced a process id is registered.
    if (pid > 0)
        StartedProcesses::Add(pid, SIGKILL);
}

void EditorProcess::spawn(std::vector<std::string> argv, std::vector<std::string> environment, Launch launch)
{
    // nohup executes the editor in its own process, so the process is the editor's.
    if (launch == Launch::Nohup)
        argv.insert(argv.begin(), "nohup");
    auto argPointers = NullTerminatedPointers(argv);
    auto envPointers = NullTerminatedPointers(environment);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output goes to the truncated output file; standard error is then duplicated onto
    // it, so this order matters; input comes from /dev/null.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The p variant searches PATH for argv[0], which the bare "nohup" needs; on failure pid
    // becomes -1.
    if (posix_spawnp(&pid, argPointers[0], &actions, nullptr, argPointers.data(), envPointers.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
}

void EditorProcess::startInTerminal(const std::vector<std::string>& argv, const std::vector<std::string>& environment)
{
    terminal = std::make_unique<TerminalSession>(environment, outputFile);
    std::string line;
    for (const std::string& word : argv)
        line += (line.empty() ? "" : " ") + TerminalSession::Quoted(word);
    if (terminal->Ok() && terminal->TypeLine(line))
        pid = terminal->WaitForChildRunning(argv[0], std::chrono::seconds(20));
}

EditorProcess::~EditorProcess()
{
    // Only a process that was started and not yet seen to end is killed here.
    if (pid > 0 && !status && !reapedElsewhere) {
        kill(pid, SIGKILL);
        StartedProcesses::Remove(pid);
        // Started in a terminal, it is its shell's child until the shell has ended,
        // and this process's after that.
        terminal.reset();
        // Blocks until the killed process is reaped, which is possible only once the terminal has
        // ended.
        waitpid(pid, nullptr, 0);
    }
}

std::string EditorProcess::Output() const
{
    std::ifstream in(outputFile);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string EditorProcess::XErrors() const
{
    std::istringstream output(Output());
    std::string lines;
    for (std::string line; std::getline(output, line);) {
        // Both forms of X error message that may appear in the output are kept, one line each.
        if (line.find("X error ") != std::string::npos || line.find("X Error of failed request") != std::string::npos)
            lines += line + "\n";
    }
    return lines;
}

bool EditorProcess::WaitForOutput(const std::string& text, std::chrono::seconds timeout)
{
    // The whole output file is read again on each poll, every 50 milliseconds.
    const auto shown = [&] { return Output().find(text) != std::string::npos; };
    // An editor that ended writes nothing more.
    WaitUntil([&] { return shown() || ended(); }, timeout, std::chrono::milliseconds(50));
    return shown();
}

bool EditorProcess::ended()
{
    if (pid > 0 && !status && !reapedElsewhere) {
        // Looked at without reaping it, so that it leaves the list of processes to
        // end while its number is still its own.
        siginfo_t info{};
        // WNOWAIT leaves the ended process unreaped, so its id cannot be reused while it is taken
        // off the list; waitpid below then reaps it and keeps the raw status.
        const int looked = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
        if (looked == 0 && info.si_pid == pid) {
            StartedProcesses::Remove(pid);
            int raw = 0;
            if (waitpid(pid, &raw, 0) == pid)
                status = raw;
        } else if (looked != 0 && errno == ECHILD && kill(pid, 0) != 0) {
            // Not this process's child, as an editor started in a terminal is while
            // its shell lives, and gone: the shell has reaped it.
            StartedProcesses::Remove(pid);
            reapedElsewhere = true;
        }
    }
    // A failed launch counts as ended.
    return pid <= 0 || status.has_value() || reapedElsewhere;
}

std::optional<int> EditorProcess::WaitForExit(std::chrono::seconds timeout)
{
    WaitUntil([this] { return ended(); }, timeout, std::chrono::milliseconds(50));
    // Timing out, being reaped by the shell, or ending by a signal all give no exit code.
    if (!status || !WIFEXITED(*status))
        return std::nullopt;
    return WEXITSTATUS(*status);
}

std::optional<int> EditorProcess::Terminate(std::chrono::seconds timeout)
{
    // SIGTERM is sent only to a process still running; the wait follows in either case.
    if (pid > 0 && !ended())
        kill(pid, SIGTERM);
    return WaitForExit(timeout);
}

// False when the editor was not started in a terminal.
bool EditorProcess::CloseTerminal() { return terminal != nullptr && terminal->Close(); }
