#include "support/EditorProcess.h"

#include "support/StartedProcesses.h"
#include "support/WaitUntil.h"

#include <algorithm>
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
        if (!named(entry, "XDG_CONFIG_HOME") && !named(entry, "XDG_DATA_HOME") && !named(entry, "ALSOFT_DRIVERS") &&
            !isRemoved(entry))
            environment.push_back(entry);
    }
    if (kept("XDG_CONFIG_HOME"))
        environment.push_back("XDG_CONFIG_HOME=" + configHome.string());
    // The recent documents of a project opened here stay out of the user's own list.
    if (kept("XDG_DATA_HOME"))
        environment.push_back("XDG_DATA_HOME=" + (configHome / "desktop-data").string());
    environment.push_back("ALSOFT_DRIVERS=null");
    return environment;
}

std::vector<char*> NullTerminatedPointers(std::vector<std::string>& texts)
{
    std::vector<char*> result;
    for (std::string& text : texts)
        result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

EditorProcess::EditorProcess(const std::filesystem::path& configHome, const std::vector<std::string>& arguments,
                             const std::vector<std::string>& removed, const std::filesystem::path& editor)
    : outputFile(configHome / "editor-output.txt")
{
    std::vector<std::string> argv = {editor.empty() ? CORVANTIS_BINARY_DIR "/corvantis-editor" : editor.string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environment = EditorEnvironment(configHome, removed);
    auto argPointers = NullTerminatedPointers(argv);
    auto envPointers = NullTerminatedPointers(environment);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (posix_spawn(&pid, argPointers[0], &actions, nullptr, argPointers.data(), envPointers.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (pid > 0)
        StartedProcesses::Add(pid, SIGKILL);
}

EditorProcess::~EditorProcess()
{
    if (pid > 0 && !status) {
        kill(pid, SIGKILL);
        StartedProcesses::Remove(pid);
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
        if (line.find("X error ") != std::string::npos || line.find("X Error of failed request") != std::string::npos)
            lines += line + "\n";
    }
    return lines;
}

bool EditorProcess::WaitForOutput(const std::string& text, std::chrono::seconds timeout)
{
    const auto shown = [&] { return Output().find(text) != std::string::npos; };
    // An editor that ended writes nothing more.
    WaitUntil([&] { return shown() || ended(); }, timeout, std::chrono::milliseconds(50));
    return shown();
}

bool EditorProcess::ended()
{
    if (pid > 0 && !status) {
        // Looked at without reaping it, so that it leaves the list of processes to
        // end while its number is still its own.
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid) {
            StartedProcesses::Remove(pid);
            int raw = 0;
            if (waitpid(pid, &raw, 0) == pid)
                status = raw;
        }
    }
    return pid <= 0 || status.has_value();
}

std::optional<int> EditorProcess::WaitForExit(std::chrono::seconds timeout)
{
    WaitUntil([this] { return ended(); }, timeout, std::chrono::milliseconds(50));
    if (!status || !WIFEXITED(*status))
        return std::nullopt;
    return WEXITSTATUS(*status);
}

std::optional<int> EditorProcess::Terminate(std::chrono::seconds timeout)
{
    if (pid > 0 && !status)
        kill(pid, SIGTERM);
    return WaitForExit(timeout);
}
