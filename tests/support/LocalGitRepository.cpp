/*
 * Runs the git command on a temporary working tree. File edits go straight to disk, and Commit
 * stages all of them before committing. Git spawns git with -C set to the folder and waits for it
 * to exit.
 */
#include "support/LocalGitRepository.h"

#include <spawn.h>
#include <sys/wait.h>

#include <stdexcept>

extern char** environ;

namespace fs = std::filesystem;

// --initial-branch sets the branch name to main whatever git's configured default is.
LocalGitRepository::LocalGitRepository() { Git({"init", "--quiet", "--initial-branch=main"}); }

void LocalGitRepository::Write(const std::string& relative, const std::string& content) const
{
    TempDir::WriteFile(Path() / relative, content);
}

void LocalGitRepository::Link(const std::string& relative, const fs::path& target) const
{
    fs::create_directories((Path() / relative).parent_path());
    fs::create_symlink(target, Path() / relative);
}

void LocalGitRepository::Remove(const std::string& relative) const { fs::remove_all(Path() / relative); }

void LocalGitRepository::Commit(const std::string& message) const
{
    Git({"add", "--all"});
    // Name and email are passed with each command, so committing works without a configured
    // identity. --allow-empty lets a commit with no changes succeed.
    Git({"-c", "user.name=Test", "-c", "user.email=test@example.invalid", "commit", "--quiet", "--allow-empty", "-m",
         message});
}

void LocalGitRepository::Git(const std::vector<std::string>& arguments) const
{
    std::vector<std::string> words{"git", "-C", Path().string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into words, which stays alive through the spawn; data() gives the non-const
    // char* that posix_spawnp takes.
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    // posix_spawnp searches PATH for git and passes on the test's environment.
    if (posix_spawnp(&child, "git", nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start git");
    int status = 0;
    waitpid(child, &status, 0);
    // Both a child killed by a signal and a non-zero exit throw, naming the first argument.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("git " + (arguments.empty() ? std::string() : arguments.front()) + " failed");
}
