#include "support/TerminalSession.h"

#include "support/EditorProcess.h"
#include "support/StartedProcesses.h"
#include "support/WaitUntil.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// What the shell shows as its prompt: waited for before a line is typed, since a
// line typed before the shell has set up its terminal may be thrown away.
constexpr const char* Prompt = "corvantis-terminal$ ";
// The size an emulator's window would give the terminal.
constexpr unsigned short Rows = 50;
constexpr unsigned short Columns = 200;

// The given environment, with the prompt, no history file (an interactive shell
// writes its history into the user's home when it ends) and the kind of terminal an
// emulator names.
std::vector<std::string> shellEnvironment(const std::vector<std::string>& environment)
{
    std::vector<std::string> result;
    std::copy_if(environment.begin(), environment.end(), std::back_inserter(result), [](const std::string& entry) {
        return entry.rfind("PS1=", 0) != 0 && entry.rfind("HISTFILE=", 0) != 0 && entry.rfind("TERM=", 0) != 0 &&
            entry.rfind("PROMPT_COMMAND=", 0) != 0;
    });
    result.push_back(std::string("PS1=") + Prompt);
    result.push_back("HISTFILE=");
    result.push_back("TERM=xterm-256color");
    return result;
}

bool writeAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// The slave side's path of a new pseudo-terminal's master, with the size of an
// emulator's window; empty when it could not be readied.
std::string readySlave(int master)
{
    char name[128] = {};
    if (grantpt(master) != 0 || unlockpt(master) != 0 || ptsname_r(master, name, sizeof(name)) != 0)
        return {};
    winsize size{};
    size.ws_row = Rows;
    size.ws_col = Columns;
    ioctl(master, TIOCSWINSZ, &size);
    return name;
}

// Starts the shell as an emulator does (forkpty): a new session, which the slave
// side, opened first in it, gets as its controlling terminal; standard input, output
// and error on it; no signal ignored or blocked, whatever this process does.
pid_t startShell(const std::string& slave, std::vector<std::string> environment)
{
    std::vector<std::string> arguments = {"bash", "--norc", "--noprofile", "-i"};
    auto argv = NullTerminatedPointers(arguments);
    auto envp = NullTerminatedPointers(environment);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int signal : {SIGHUP, SIGINT, SIGTERM, SIGQUIT, SIGPIPE, SIGCHLD, SIGTSTP, SIGTTIN, SIGTTOU})
        sigaddset(&defaults, signal);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t noneBlocked;
    sigemptyset(&noneBlocked);
    posix_spawnattr_setsigmask(&attributes, &noneBlocked);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, slave.c_str(), O_RDWR, 0);
    posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDERR_FILENO);

    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return pid;
}

} // namespace

TerminalSession::TerminalSession(const std::vector<std::string>& environment, const fs::path& shownFile)
    : shownFile(shownFile)
{
    subreaper = prctl(PR_GET_CHILD_SUBREAPER, &previousSubreaper) == 0 && prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
    if (!subreaper)
        return;
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0)
        return;
    shown = open(shownFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const std::string slave = readySlave(master);
    if (shown < 0 || slave.empty() || pipe2(stopCopyingPipe, O_CLOEXEC) != 0)
        return;
    shell = startShell(slave, shellEnvironment(environment));
    if (shell <= 0)
        return;
    StartedProcesses::Add(shell, SIGKILL);
    copier = std::thread([this] { copyShown(); });
}

TerminalSession::~TerminalSession()
{
    stopCopying();
    if (master >= 0)
        close(master);
    if (shell > 0) {
        kill(shell, SIGKILL);
        StartedProcesses::Remove(shell);
        waitpid(shell, nullptr, 0);
    }
    for (const int fd : {shown, stopCopyingPipe[0], stopCopyingPipe[1]})
        if (fd >= 0)
            close(fd);
    if (subreaper)
        prctl(PR_SET_CHILD_SUBREAPER, previousSubreaper);
}

void TerminalSession::copyShown()
{
    char buffer[4096];
    pollfd watched[2] = {{master, POLLIN, 0}, {stopCopyingPipe[0], POLLIN, 0}};
    for (;;) {
        if (poll(watched, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (watched[1].revents != 0)
            return;
        const ssize_t count = read(master, buffer, sizeof(buffer));
        if (count < 0 && errno == EINTR)
            continue;
        // EIO: nobody has the slave side open any more.
        if (count <= 0 || !writeAll(shown, std::string(buffer, static_cast<std::size_t>(count))))
            return;
    }
}

void TerminalSession::stopCopying()
{
    if (!copier.joinable())
        return;
    writeAll(stopCopyingPipe[1], "x");
    copier.join();
}

std::size_t TerminalSession::promptsShown() const
{
    std::ifstream in(shownFile, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::size_t count = 0;
    for (std::size_t at = text.find(Prompt); at != std::string::npos; at = text.find(Prompt, at + 1))
        ++count;
    return count;
}

bool TerminalSession::TypeLine(const std::string& line)
{
    if (master < 0 || !WaitUntil([this] { return promptsShown() > linesTyped; }, std::chrono::seconds(20)))
        return false;
    ++linesTyped;
    // Enter, as a terminal sends it.
    return writeAll(master, line + "\r");
}

pid_t TerminalSession::WaitForChildRunning(const fs::path& program, std::chrono::seconds timeout) const
{
    std::error_code error;
    const fs::path wanted = fs::weakly_canonical(program, error);
    const std::string shellId = std::to_string(shell);
    pid_t found = -1;
    WaitUntil(
        [&] {
            std::ifstream children("/proc/" + shellId + "/task/" + shellId + "/children");
            for (pid_t child = 0; children >> child;) {
                std::error_code unreadable;
                if (fs::read_symlink("/proc/" + std::to_string(child) + "/exe", unreadable) == wanted) {
                    found = child;
                    return true;
                }
            }
            return false;
        },
        timeout);
    return found;
}

bool TerminalSession::Close()
{
    if (master < 0)
        return false;
    stopCopying();
    close(master);
    master = -1;
    return shell > 0 && kill(shell, SIGHUP) == 0;
}

std::string TerminalSession::Quoted(const std::string& word)
{
    std::string quoted = "'";
    for (const char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}
