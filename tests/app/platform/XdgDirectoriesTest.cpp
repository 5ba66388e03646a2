/*
 * Checks how XDG base folders are chosen: an absolute variable value is used as is, otherwise HOME
 * joined with the fallback, and an empty path when neither can be used.
 */
#include "app/platform/XdgDirectories.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace fs = std::filesystem;
using Corvantis::Platform::XdgDirectories;

TEST(XdgDirectories, VariableWinsWhenAbsoluteElseHomeFallback)
{
    struct Case {
        const char* value;
        const char* home;
        fs::path expected;
    };
    // Unset, empty and relative values all fall back: with home /home/u and fallback .local/share
    // they give /home/u/.local/share.
    const Case cases[] = {
        {"/xdg/data", "/home/u", "/xdg/data"},   {nullptr, "/home/u", "/home/u/.local/share"},
        {"", "/home/u", "/home/u/.local/share"}, {"relative/data", "/home/u", "/home/u/.local/share"},
        {nullptr, nullptr, fs::path()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XdgDirectories::Resolve(c.value, c.home, fs::path(".local") / "share"), c.expected)
            << (c.value ? c.value : "(unset)");
}

TEST(XdgDirectories, ReadsTheEnvironment)
{
    setenv("HOME", "/home/tester", 1);
    setenv("XDG_DATA_HOME", "/data/here", 1);
    // With XDG_CONFIG_HOME unset, ConfigHome falls back to HOME plus .config.
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(XdgDirectories::DataHome(), fs::path("/data/here"));
    EXPECT_EQ(XdgDirectories::ConfigHome(), fs::path("/home/tester/.config"));
}
