#include "app/Application.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

TEST(ApplicationFrame, ParseGraphicsVersion)
{
    const struct {
        std::string text;
        std::array<int, 2> version;
    } cases[] = {
        {"4.3", {4, 3}}, {"3.3", {3, 3}}, {"4_6", {4, 6}}, {"4", {4, 0}},
        {"4.", {4, 0}},  {"x.3", {0, 0}}, {"", {0, 0}},    {"10.12", {10, 12}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Application::ParseGraphicsVersion(c.text), c.version) << c.text;
}

TEST(ApplicationFrame, BackgroundColourUsesOnlyTheLow32Bits)
{
    EXPECT_EQ(Application::DecodeBackgroundColor(0xFF0000FF), (std::array<float, 4>{1.0f, 0.0f, 0.0f, 1.0f}));
    // The settings' default: bit 32 set above opaque white.
    EXPECT_EQ(Application::DecodeBackgroundColor(8589934591), (std::array<float, 4>{1.0f, 1.0f, 1.0f, 1.0f}));
    const auto mixed = Application::DecodeBackgroundColor(0x7F'80402010LL);
    EXPECT_FLOAT_EQ(mixed[0], 0x10 / 255.0f);
    EXPECT_FLOAT_EQ(mixed[1], 0x20 / 255.0f);
    EXPECT_FLOAT_EQ(mixed[2], 0x40 / 255.0f);
    EXPECT_FLOAT_EQ(mixed[3], 0x80 / 255.0f);
}

TEST(ApplicationFrame, SingleStepRunsExactlyOneFrameAsPlaying)
{
    PlayState state = SingleStep;
    bool latch = false;
    Application::SettleSingleStep(state, latch); // end of the frame in which Step was pressed
    EXPECT_EQ(state, Playing);
    EXPECT_TRUE(latch);
    Application::SettleSingleStep(state, latch); // end of the stepped frame
    EXPECT_EQ(state, Paused);
    EXPECT_FALSE(latch);
    Application::SettleSingleStep(state, latch);
    EXPECT_EQ(state, Paused);
}

TEST(ApplicationFrame, StopDuringTheSteppedFrameStaysStopped)
{
    PlayState state = SingleStep;
    bool latch = false;
    Application::SettleSingleStep(state, latch);
    state = Stopped; // the menu bar's Stop inside the stepped frame
    Application::SettleSingleStep(state, latch);
    EXPECT_EQ(state, Stopped);
    EXPECT_FALSE(latch);
}
