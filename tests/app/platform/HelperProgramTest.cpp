#include "app/platform/HelperProgram.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

namespace fs = std::filesystem;
using Corvantis::Platform::HelperProgram;

TEST(HelperProgram, ArgumentsReachTheProgramUninterpreted)
{
    TempDir temp;
    const fs::path file = temp / "a b; touch injected $(touch injected2) `x`";
    EXPECT_EQ(HelperProgram::Run({"touch", file.string()}), 0);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_FALSE(fs::exists(temp / "injected"));
    EXPECT_FALSE(fs::exists("injected2"));
}

TEST(HelperProgram, MissingProgramIsSkippedAndFailureLogged)
{
    LogCapture log;
    EXPECT_FALSE(HelperProgram::Run({"corvantis-no-such-helper", "x"}).has_value());
    EXPECT_FALSE(log.Contains("corvantis-no-such-helper", spdlog::level::err));

    EXPECT_EQ(HelperProgram::Run({"false"}), 1);
    EXPECT_TRUE(log.Contains("false failed with exit status 1", spdlog::level::err));
}

// The editor ignores SIGPIPE so that a write to its lost display fails instead of
// ending it; a helper (often a shell script with pipelines) starts with the default.
TEST(HelperProgram, AHelperStartsWithSigpipeAtItsDefault)
{
    struct sigaction previous {};
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(sigaction(SIGPIPE, &ignore, &previous), 0);
    // Exit status 0 only when the shell's own SIGPIPE (bit 13 of SigIgn) is not ignored.
    const auto status = HelperProgram::Run(
        {"sh", "-c", "mask=$(sed -n 's/^SigIgn:[[:space:]]*//p' /proc/$$/status); [ $((0x$mask & 0x1000)) -eq 0 ]"});
    sigaction(SIGPIPE, &previous, nullptr);
    EXPECT_EQ(status, 0);
}
