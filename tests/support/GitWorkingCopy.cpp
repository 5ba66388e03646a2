/*
 * Keeps a git repository in its own temporary folder. Every operation, the init in the constructor
 * among them, goes through Git, which puts -C and fixed -c settings before the caller's arguments
 * and fails the test when git is missing or exits nonzero.
 */
#include "support/GitWorkingCopy.h"

#include "app/platform/HelperProgram.h"

#include <gtest/gtest.h>

GitWorkingCopy::GitWorkingCopy() { Git({"init", "-q"}); }

void GitWorkingCopy::Write(const std::string& path, const std::string& content) const
{
    TempDir::WriteFile(dir / path, content);
}

void GitWorkingCopy::Git(const std::vector<std::string>& arguments) const
{
    std::vector<std::string> command{"git",
                                     "-C",
                                     dir.Path().string(),
                                     "-c",
                                     "user.name=Corvantis Test",
                                     "-c",
                                     "user.email=test@corvantis.invalid",
                                     "-c",
                                     "commit.gpgsign=false",
                                     "-c",
                                     "init.defaultBranch=main",
                                     "-c",
                                     "core.autocrlf=false"};
    // {"add", "-A"}, for example, runs as git -C <folder> -c ... add -A.
    command.insert(command.end(), arguments.begin(), arguments.end());
    const std::optional<int> status = Corvantis::Platform::HelperProgram::Run(command);
    std::string text;
    for (const std::string& argument : arguments)
        text += " " + argument;
    // ASSERT returns only from Git itself; the calling test keeps running unless it checks for a
    // fatal failure.
    ASSERT_TRUE(status.has_value()) << "git is not installed";
    ASSERT_EQ(*status, 0) << "git" << text;
}

void GitWorkingCopy::CommitAll(const std::string& message) const
{
    Git({"add", "-A"});
    // With nothing staged, commit exits nonzero, so committing an unchanged tree fails the test.
    Git({"commit", "-q", "-m", message});
}
