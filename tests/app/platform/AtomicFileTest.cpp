/*
 * Tests that AtomicFile::WriteText replaces a file's whole content while keeping the mode the file
 * already had, and that on failure it returns false, logs an error and leaves whatever stood at
 * the path. Each test works in its own TempDir, so counting the folder's entries shows whether a
 * temporary file was left beside the target.
 */
#include "app/platform/AtomicFile.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

TEST(AtomicFile, ReplacesContentKeepsPermissionsAndLeavesNoTemporaryFile)
{
    TempDir temp;
    const fs::path file = temp / "mimeapps.list";
    ASSERT_TRUE(AtomicFile::WriteText(file, "first\n"));
    // Masking with perms::all keeps only the permission bits; a file that did not exist before
    // gets 0644.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms(0644));

    fs::permissions(file, fs::perms(0600));
    ASSERT_TRUE(AtomicFile::WriteText(file, "second\n"));
    EXPECT_EQ(TempDir::ReadFile(file), "second\n");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms(0600));
    // Exactly one entry, the target itself, means no temporary file is left after the replace.
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.Path()), fs::directory_iterator()), 1);
}

TEST(AtomicFile, FailureKeepsTheOldContentAndIsLogged)
{
    TempDir temp;
    LogCapture log;
    // The parent folder does not exist, so the write fails and an error-level line is logged.
    EXPECT_FALSE(AtomicFile::WriteText(temp / "missing" / "file.txt", "text"));
    EXPECT_TRUE(log.Contains("Failed to write", spdlog::level::err));

    // A folder standing where the file should go cannot be replaced by it.
    fs::create_directories(temp / "taken" / "inside");
    EXPECT_FALSE(AtomicFile::WriteText(temp / "taken", "text"));
    EXPECT_TRUE(fs::is_directory(temp / "taken" / "inside"));
    // Only "taken" is left in the folder: nothing was written beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.Path()), fs::directory_iterator()), 1);
}
