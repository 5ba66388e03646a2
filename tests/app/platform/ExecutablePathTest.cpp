/*
 * Tests ExecutablePath: Get and GetFolder name the running test binary and its folder, and Resolve
 * reads a symbolic link's target, returning an empty path when there is no link, keeping very long
 * targets whole and dropping a " (deleted)" suffix from the name.
 */
#include "app/platform/ExecutablePath.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using Corvantis::Platform::ExecutablePath;

TEST(ExecutablePath, NamesTheRunningBinaryAndItsFolder)
{
    // The canonical form is compared, so links in the build folder's path do not make the two
    // differ.
    const fs::path binary = fs::canonical(fs::path(CORVANTIS_BINARY_DIR) / "tests" / "corvantis-tests");
    EXPECT_EQ(ExecutablePath::Get(), binary);
    EXPECT_EQ(ExecutablePath::GetFolder(), binary.parent_path());
}

TEST(ExecutablePath, ReadsTargetsOfAnyLength)
{
    TempDir temp;
    // Far beyond the 260 characters some systems allow, with characters a shell would act on.
    fs::path target = temp.Path();
    for (int i = 0; i < 16; ++i)
        target /= "a folder with spaces, 'quotes' and $signs " + std::to_string(i);
    target /= "corvantis-editor";
    // Sixteen parts of over forty characters each push the target past 600 characters; this checks
    // that the test really is long.
    ASSERT_GT(target.string().size(), 600u);
    fs::create_symlink(target, temp / "link");

    EXPECT_EQ(ExecutablePath::Resolve(temp / "link"), target);
    EXPECT_TRUE(ExecutablePath::Resolve(temp / "missing").empty());
}

TEST(ExecutablePath, ReplacedBinaryIsNamedWithoutTheDeletedMark)
{
    TempDir temp;
    TempDir::WriteFile(temp / "corvantis-editor", "new build");
    // The link names a file that does not exist; Resolve is expected to strip the suffix and name
    // the real file beside it.
    fs::create_symlink(temp.Path().string() + "/corvantis-editor (deleted)", temp / "link");
    EXPECT_EQ(ExecutablePath::Resolve(temp / "link"), temp / "corvantis-editor");
}
