/*
 * Tests Paths, which chooses and creates the folder for the editor's settings.
 * ResolveUserConfigDirectory takes XDG_CONFIG_HOME and HOME values and appends corvantis-engine;
 * InitConfigDirectory reads the real environment, creates the folder and stores it for
 * GetConfigDirectory, or with true uses the working folder. The tests change the process
 * environment and working folder.
 */
#include "app/Paths.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

TEST(Paths, ResolvesFromEnvironment)
{
    EXPECT_EQ(Paths::ResolveUserConfigDirectory("/xdg", "/home/u"), fs::path("/xdg/corvantis-engine"));
    EXPECT_EQ(Paths::ResolveUserConfigDirectory(nullptr, "/home/u"), fs::path("/home/u/.config/corvantis-engine"));
    EXPECT_EQ(Paths::ResolveUserConfigDirectory("", "/home/u"), fs::path("/home/u/.config/corvantis-engine"));
    // A relative XDG_CONFIG_HOME is invalid and ignored.
    EXPECT_EQ(Paths::ResolveUserConfigDirectory("rel", "/home/u"), fs::path("/home/u/.config/corvantis-engine"));
    // With neither value the result is empty.
    EXPECT_TRUE(Paths::ResolveUserConfigDirectory(nullptr, nullptr).empty());
}

TEST(Paths, EmptyBeforeInit)
{
    // Clears the folder stored by earlier tests in this process.
    Paths::ResetForTesting();
    EXPECT_TRUE(Paths::GetConfigDirectory().empty());
}

TEST(Paths, CreatesMissingFolderWithParents)
{
    TempDir temp;
    const fs::path xdg = temp / "a/b";
    setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
    // Both missing parents, a and b, are created along with the folder.
    ASSERT_TRUE(Paths::InitConfigDirectory(false));
    EXPECT_EQ(Paths::GetConfigDirectory(), xdg / "corvantis-engine");
    EXPECT_TRUE(fs::is_directory(xdg / "corvantis-engine"));
}

TEST(Paths, SameDirUsesWorkingFolderAndCreatesNothing)
{
    TempDir temp;
    const fs::path previous = fs::current_path();
    fs::current_path(temp.Path());
    setenv("XDG_CONFIG_HOME", (temp / "xdg").c_str(), 1);
    EXPECT_TRUE(Paths::InitConfigDirectory(true));
    EXPECT_EQ(Paths::GetConfigDirectory(), temp.Path());
    // XDG_CONFIG_HOME is ignored and nothing is created under it.
    EXPECT_FALSE(fs::exists(temp / "xdg"));
    // The working folder is restored so later tests see the original.
    fs::current_path(previous);
}

TEST(Paths, FailsClearlyWithoutEnvironment)
{
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("HOME");
    // The reason is printed on stderr, captured here to check its wording.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Paths::InitConfigDirectory(false));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("neither XDG_CONFIG_HOME nor HOME"), std::string::npos);
}

TEST(Paths, FailsWhenAFileBlocksTheFolder)
{
    TempDir temp;
    TempDir::WriteFile(temp / "corvantis-engine", "not a folder");
    setenv("XDG_CONFIG_HOME", temp.Path().c_str(), 1);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Paths::InitConfigDirectory(false));
    // Ends the capture; the text is not checked here.
    testing::internal::GetCapturedStderr();
}
