#include "packages/StatusScan.h"
#include "support/GitWorkingCopy.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using Corvantis::Git::StatusScan;
using testing::UnorderedElementsAre;

namespace {

// Long enough that rename detection would take a moved copy for a rename.
const std::string paragraph = "A line of text that makes the file worth comparing.\n"
                              "Another line, so that a move is recognised as one.\n"
                              "And a third line to be sure of it.\n";

} // namespace

TEST(StatusScan, ListsWorkingTreeEditsAndStagedAdditionsAndDeletionsOnly)
{
    GitWorkingCopy repo;
    for (const char* name : {"modified.txt", "staged-only.txt", "removed-staged.txt", "removed-unstaged.txt",
                             "moved-from.txt", "replaced.txt", "untracked-now.txt", "assets/sub/nested.txt"})
        repo.Write(name, std::string(name) + "\n" + paragraph);
    repo.Write(".gitignore", "*.log\n");
    repo.CommitAll();

    // Listed: edited in the working tree, staged as new, staged as deleted.
    repo.Write("modified.txt", "edited\n");
    repo.Write("assets/sub/nested.txt", "edited\n");
    repo.Write("added.txt", "new\n");
    repo.Git({"add", "added.txt"});
    repo.Write("added-then-edited.txt", "new\n");
    repo.Git({"add", "added-then-edited.txt"});
    repo.Write("added-then-edited.txt", "new, edited again\n");
    repo.Git({"rm", "-q", "removed-staged.txt"});
    // A staged move, and a staged deletion beside a staged new file much like it:
    // both paths of each are listed, none is taken for a rename.
    repo.Git({"mv", "moved-from.txt", "moved-to.txt"});
    repo.Git({"rm", "-q", "replaced.txt"});
    repo.Write("replacement.txt", "replaced.txt\n" + paragraph + "One more line.\n");
    repo.Git({"add", "replacement.txt"});
    // Not listed: a staged edit alone, a deletion not staged, untracked and
    // ignored files, and a staged deletion whose file stays on disk (the working
    // tree holds it untracked from now on).
    repo.Git({"rm", "-q", "--cached", "untracked-now.txt"});
    repo.Write("staged-only.txt", "staged edit\n");
    repo.Git({"add", "staged-only.txt"});
    std::filesystem::remove(repo / "removed-unstaged.txt");
    repo.Write("untracked.txt", "?\n");
    repo.Write("untracked-folder/inside.txt", "?\n");
    repo.Write("debug.log", "ignored\n");

    StatusScan scan;
    const StatusScan::Result result = scan.Run(repo.Path());
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.root, repo.Path());
    EXPECT_THAT(result.paths,
                UnorderedElementsAre("modified.txt", "assets/sub/nested.txt", "added.txt", "added-then-edited.txt",
                                     "removed-staged.txt", "moved-from.txt", "moved-to.txt",
                                     "replaced.txt", "replacement.txt"));
}

TEST(StatusScan, FollowsTheWorkingCopyBetweenScans)
{
    GitWorkingCopy repo;
    repo.Write("a.txt", "one\n");
    repo.CommitAll();
    StatusScan scan;
    EXPECT_TRUE(scan.Run(repo.Path()).paths.empty());

    repo.Write("a.txt", "two, longer\n");
    EXPECT_THAT(scan.Run(repo.Path()).paths, UnorderedElementsAre("a.txt"));
    repo.Git({"checkout", "-q", "--", "a.txt"});
    EXPECT_TRUE(scan.Run(repo.Path()).paths.empty());
}

TEST(StatusScan, AFolderThatIsNoRepositoryFailsWithOneErrorLine)
{
    TempDir plain;
    LogCapture log;
    StatusScan scan;
    for (int i = 0; i < 3; ++i) {
        const StatusScan::Result result = scan.Run(plain.Path());
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.paths.empty());
    }
    EXPECT_EQ(log.Count("Failed to open Git repository: ", 4), 1u);

    // Once it has worked, the next failure is reported again.
    GitWorkingCopy repo;
    EXPECT_TRUE(scan.Run(repo.Path()).ok);
    EXPECT_FALSE(scan.Run(plain.Path()).ok);
    EXPECT_EQ(log.Count("Failed to open Git repository: ", 4), 2u);
}
