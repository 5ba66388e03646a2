#include "app/platform/HelperProgram.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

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
