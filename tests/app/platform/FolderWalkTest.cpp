/*
 * Walks a temporary folder through FolderWalk::Walk and checks which entries reach the callback,
 * what each one reads back, and how Walk fails. The first test builds a tree that mixes nested
 * files with a link to an outside file, a link to an outside folder, a dangling link and a named
 * pipe. The second test shows that a path that cannot be listed returns false, fills the error,
 * and never calls the callback.
 */
#include "app/platform/FolderWalk.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include <sys/stat.h>

namespace fs = std::filesystem;
using Corvantis::Platform::FileReader;
using Corvantis::Platform::FolderWalk;

TEST(FolderWalk, VisitsRegularFilesAndLinksToFilesButEntersNoLinkedFolder)
{
    TempDir root;
    TempDir elsewhere;
    TempDir::WriteFile(root / "top.txt", "top");
    TempDir::WriteFile(root / "a/b/deep.txt", "deep");
    TempDir::WriteFile(elsewhere / "outside.txt", "outside");
    TempDir::WriteFile(elsewhere / "folder/hidden.txt", "hidden");
    // The link points at a file outside root, so it is expected to be visited under its own
    // relative name "a/link.txt" and to read the target's text.
    fs::create_symlink(elsewhere / "outside.txt", root / "a/link.txt");
    // The expected map has no entry under "linked", so Walk must not enter a linked folder and
    // hidden.txt never appears.
    fs::create_directory_symlink(elsewhere / "folder", root / "linked");
    fs::create_symlink(root / "missing.txt", root / "dangling.txt");
    ASSERT_EQ(::mkfifo((root / "a/pipe.txt").c_str(), 0600), 0);

    std::map<std::string, std::string> seen;
    std::string error;
    ASSERT_TRUE(FolderWalk::Walk(
        root.Path(),
        [&](const FolderWalk::File& file) {
            std::string text;
            ASSERT_EQ(file.Read(text), FileReader::Outcome::Read);
            // Name is the last part of the relative path: "a/b/deep.txt" gives "deep.txt".
            EXPECT_EQ(fs::path(file.RelativePath()).filename().string(), std::string(file.Name()));
            seen[file.RelativePath()] = text;
        },
        error))
        << error;
    const std::map<std::string, std::string> expected{
        {"top.txt", "top"}, {"a/b/deep.txt", "deep"}, {"a/link.txt", "outside"}};
    EXPECT_EQ(seen, expected);
}

TEST(FolderWalk, AFolderThatCannotBeListedFailsTheWalk)
{
    TempDir root;
    std::string error;
    int visits = 0;
    EXPECT_FALSE(FolderWalk::Walk(
        root / "missing", [&](const FolderWalk::File&) { ++visits; }, error));
    // The error text names the path that failed.
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
    TempDir::WriteFile(root / "file", "not a folder");
    EXPECT_FALSE(FolderWalk::Walk(
        root / "file", [&](const FolderWalk::File&) { ++visits; }, error));
    // Neither failing walk calls the callback.
    EXPECT_EQ(visits, 0);
}
