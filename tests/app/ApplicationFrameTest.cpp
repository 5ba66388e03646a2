/*
 * Tests Application's frame helpers in isolation and on a real window: graphics version parsing,
 * background colour decoding, the single-step play state, and a UI restart. The pure helpers are
 * fed values directly. The last test builds a main window on a private display, runs frames, shuts
 * the UI down and starts it again on the same window and font atlas.
 */
#include "app/Application.h"
#include "app/Fonts.h"
#include "app/config/EngineConfig.h"
#include "support/PrivateDisplay.h"
#include "support/SettingsFolder.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <array>
#include <string>

TEST(ApplicationFrame, ParseGraphicsVersion)
{
    // The cases show that a dot or an underscore splits major from minor, a missing minor reads as
    // 0, and a text not starting with a number gives {0, 0}.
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
    // The 0x7F above the low 32 bits is dropped; bytes 0x10, 0x20, 0x40 and 0x80, lowest first,
    // become red, green, blue and alpha, each over 255.
    const auto mixed = Application::DecodeBackgroundColor(0x7F'80402010LL);
    EXPECT_FLOAT_EQ(mixed[0], 0x10 / 255.0f);
    EXPECT_FLOAT_EQ(mixed[1], 0x20 / 255.0f);
    EXPECT_FLOAT_EQ(mixed[2], 0x40 / 255.0f);
    EXPECT_FLOAT_EQ(mixed[3], 0x80 / 255.0f);
}

TEST(ApplicationFrame, SingleStepRunsExactlyOneFrameAsPlaying)
{
    // SettleSingleStep runs at the end of each frame; the latch marks the Playing frame that came
    // from a step, so the next call pauses and clears it.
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
    // The latch is still cleared, but Stopped is not turned into Paused.
    state = Stopped; // the menu bar's Stop inside the stepped frame
    Application::SettleSingleStep(state, latch);
    EXPECT_EQ(state, Stopped);
    EXPECT_FALSE(latch);
}

TEST(ApplicationFrame, RestartedInterfaceRunsOnTheSameWindowWithTheFontsBakedOnce)
{
    PrivateDisplay display;
    ASSERT_TRUE(display.Ok());
    SettingsFolder settings;
    ASSERT_TRUE(Corvantis::EngineConfig::Get().Load(nullptr));
    Application& application = Application::Get();
    application.Init();
    ASSERT_TRUE(application.CreateMainWindow());
    GLFWwindow* window = application.GetWindow();

    application.InitUI();
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    EXPECT_EQ(ImGui::GetIO().FontDefault, Fonts::Get().font);
    EXPECT_EQ(Fonts::Get().font->ContainerAtlas, atlas);
    for (int frame = 0; frame < 3; ++frame)
        application.RunFrame();
    // firstFrame is cleared, so the restart is tested on a UI already past its first frame.
    EXPECT_FALSE(application.firstFrame);
    application.RequestUIRestart();
    EXPECT_TRUE(application.IsRestartRequested());
    application.ShutdownUI();

    application.InitUI();
    EXPECT_FALSE(application.IsRestartRequested());
    EXPECT_EQ(application.GetWindow(), window);
    EXPECT_EQ(ImGui::GetIO().Fonts, atlas);
    EXPECT_EQ(atlas->Fonts.Size, 4); // the same fonts, not added again
    for (int frame = 0; frame < 3; ++frame)
        application.RunFrame();
    // The count holds only the three frames since the second InitUI, not all six.
    EXPECT_EQ(ImGui::GetFrameCount(), 3);
    EXPECT_NE(ImGui::GetIO().Fonts->TexID, nullptr);
    application.ShutdownUI();
    application.DestroyMainWindow();
}
