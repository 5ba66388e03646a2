/*
 * Starts helper programs with posix_spawnp, looked up on PATH, with the child's standard input
 * redirected and SIGPIPE set back to its default. spawn does the shared start; Start hands the
 * child to ChildReaper, while Run waits for the child itself and reports its exit status.
 */
#include "app/platform/HelperProgram.h"

#include "app/platform/ChildReaper.h"

#include <spdlog/spdlog.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstring>

extern char** environ;

namespace Corvantis::Platform {

// Nothing is copied: each pointer is the string's own buffer, so changing or destroying a string
// afterwards leaves its pointer invalid.
std::vector<char*> HelperProgram::ArgumentVector(std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    return argv;
}

std::optional<pid_t> HelperProgram::spawn(const std::vector<std::string>& arguments)
{
    // An empty vector or an empty program name starts nothing and logs nothing.
    if (arguments.empty() || arguments.front().empty())
        return std::nullopt;

    // A copy, because ArgumentVector needs writable strings while the parameter is const; it lives
    // until the spawn below is done.
    std::vector<std::string> storage = arguments;
    std::vector<char*> argv = ArgumentVector(storage);

    // The helper must never wait for input on the editor's terminal.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);

    // The editor ignores SIGPIPE (see XConnectionLoss); a helper, often a shell
    // script with pipelines, gets the usual default back.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    pid_t child = 0;
    const int spawnError = posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp reports a program missing from PATH as ENOENT, which counts as not installed
    // and is logged at debug level only.
    if (spawnError == ENOENT) {
        spdlog::debug("{} is not installed; skipped", arguments.front());
        return std::nullopt;
    }
    if (spawnError != 0) {
        spdlog::error("Failed to run {}: {}", arguments.front(), std::strerror(spawnError));
        return std::nullopt;
    }
    return child;
}

bool HelperProgram::Start(const std::vector<std::string>& arguments)
{
    const std::optional<pid_t> child = spawn(arguments);
    if (child)
        ChildReaper::Get().Adopt(*child);
    return child.has_value();
}

std::optional<int> HelperProgram::Run(const std::vector<std::string>& arguments)
{
    const std::optional<pid_t> spawned = spawn(arguments);
    if (!spawned)
        return std::nullopt;
    const pid_t child = *spawned;
    int status = 0;
    // waitpid is retried when a signal interrupts it; any other failure gives up.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            spdlog::error("Failed to wait for {}: {}", arguments.front(), std::strerror(errno));
            return std::nullopt;
        }
    }
    // A child killed by a signal has no exit status to return.
    if (!WIFEXITED(status)) {
        spdlog::error("{} ended abnormally", arguments.front());
        return std::nullopt;
    }
    // A nonzero status is logged but still returned to the caller.
    if (WEXITSTATUS(status) != 0)
        spdlog::error("{} failed with exit status {}", arguments.front(), WEXITSTATUS(status));
    return WEXITSTATUS(status);
}

} // namespace Corvantis::Platform
