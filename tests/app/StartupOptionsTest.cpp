#include "app/StartupOptions.h"

#include <gtest/gtest.h>

using Args = std::vector<std::string>;
using Corvantis::StartupOptions;

TEST(StartupOptions, NoArgumentsMeansDefaults)
{
    const auto options = StartupOptions::Parse(Args{});
    EXPECT_FALSE(options.sameDirConfig);
    EXPECT_FALSE(options.noSplash);
    EXPECT_FALSE(options.projectPath);
    EXPECT_FALSE(options.sceneName);
    EXPECT_FALSE(options.showDebugMenu);
}

TEST(StartupOptions, EveryOptionAndItsEdgeCases)
{
    auto options = StartupOptions::Parse(
        Args{"--same-dir-config", "--hidden-tools-pane", "--project", "a/project.corvantis", "--scene", "Main"});
    EXPECT_TRUE(options.sameDirConfig);
    EXPECT_TRUE(options.showDebugMenu);
    EXPECT_EQ(options.projectPath, "a/project.corvantis");
    EXPECT_EQ(options.sceneName, "Main");

    // The value after "--project" is taken even when it looks like an option.
    options = StartupOptions::Parse(Args{"--project", "--no-splash"});
    EXPECT_EQ(options.projectPath, "--no-splash");
    EXPECT_FALSE(options.noSplash);

    // Last occurrence wins; a trailing option without value clears an earlier one.
    options = StartupOptions::Parse(Args{"--project", "one", "--project", "two", "--scene", "A", "--scene"});
    EXPECT_EQ(options.projectPath, "two");
    EXPECT_FALSE(options.sceneName);

    // Case matters and unknown arguments are ignored.
    options = StartupOptions::Parse(Args{"--No-Splash", "--NO-SPLASH", "file.txt", "--no-splash"});
    EXPECT_TRUE(options.noSplash);
    EXPECT_FALSE(options.projectPath);
}
