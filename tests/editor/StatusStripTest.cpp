/*
 * Tests the status strip drawn on the editor's main menu bar. It covers the autosave countdown and
 * frame-rate text, the workspace label, the lines of the autosave tooltip, and the strip's layout
 * and tooltip in a headless GUI. The formatting functions are static and are called directly.
 * TooltipLines and Draw read the application singleton's timing and last-autosave state, and
 * WorkspaceLabel reads Workspaces::currentWorkspacePath, so the tests set those first.
 */
#include "editor/StatusStrip.h"
#include "app/Application.h"
#include "editor/Workspaces.h"
#include "support/ImGuiHeadless.h"
#include "support/SettingsFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Corvantis::GUI::StatusStrip;
using Line = StatusStrip::TooltipLine;

TEST(StatusStrip, CountdownShowsMinutesAndSeconds)
{
    // Seconds are truncated, not rounded: 899.7 gives 14:59, 59.9 gives 0:59 and 0.4 gives 0:00.
    // Minutes are not zero-padded, as 1:00 shows.
    const std::pair<float, const char*> cases[] = {
        {899.7f, "Autosaving in: 14:59"}, {900.0f, "Autosaving in: 15:00"}, {60.0f, "Autosaving in: 1:00"},
        {59.9f, "Autosaving in: 0:59"},   {0.4f, "Autosaving in: 0:00"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(StatusStrip::FormatCountdown(seconds), text) << seconds;
    // The frame time is rounded to two decimals: 16.949 becomes 16.95.
    EXPECT_EQ(StatusStrip::FrameRateText(59, 16.949f), "FPS: 59 | (16.95 ms)");
}

// The tooltip's countdown is drawn again just after its text changes, and not
// before: a frame asked for a little earlier would still show the same text.
TEST(StatusStrip, CountdownIsDueAgainJustAfterItsTextChanges)
{
    // The wait is bounded by just over a second, since the text changes once per whole second. For
    // 59.25 (shown 0:59), the wait is a little over 0.25, when 0:58 appears.
    for (const float remaining : {899.7f, 900.0f, 60.0f, 59.25f, 0.4f, 1.0f}) {
        const double wait = StatusStrip::UntilCountdownChanges(remaining);
        EXPECT_GT(wait, 0.0) << remaining;
        EXPECT_LE(wait, 1.01) << remaining;
        const auto at = [remaining](double later) { return static_cast<float>(remaining - later); };
        // At or below one second the countdown may already read 0:00, so for 1.0 and 0.4 only the
        // bound and the text just before the wait are checked.
        if (remaining > 1.0f) {
            EXPECT_NE(StatusStrip::FormatCountdown(at(wait)), StatusStrip::FormatCountdown(remaining)) << remaining;
        }
        // Five milliseconds before the wait the text is still the old one, so the wait is not
        // early.
        EXPECT_EQ(StatusStrip::FormatCountdown(at(wait - 0.005)), StatusStrip::FormatCountdown(remaining)) << remaining;
    }
}

TEST(StatusStrip, AStarMarksTheLayoutOfThePresentMonitors)
{
    // A file name with an '@' part gives the name before the '@' followed by a star; one without
    // gives the plain file stem.
    const std::pair<const char*, const char*> cases[] = {{"Default.ini", "Default"},
                                                         {"Default@hh.ini", "Default*"},
                                                         {"Work@v.ini", "Work*"},
                                                         {"My Level.ini", "My Level"}};
    for (const auto& [file, label] : cases) {
        // WorkspaceLabel reads this global, so each case sets it before calling.
        Workspaces::currentWorkspacePath = (std::filesystem::path("/settings/workspaces") / file).string();
        EXPECT_EQ(StatusStrip::WorkspaceLabel(), label) << file;
    }
}

TEST(StatusStrip, TheTooltipTellsTheLastAndTheNextAutosave)
{
    SettingsFolder settings;
    Application& application = Application::Get();
    application.timing.autosaveRemaining = 61.5f;
    // Whatever text lastAutosave holds before any autosave is shown after "Autosaved: " unchanged.
    const std::string notYet = application.lastAutosave.text;
    // 61.5 seconds remaining shows as 1:01.
    EXPECT_EQ(StatusStrip::TooltipLines(), (std::vector<Line>{{"Autosaved: " + notYet}, {"Autosaving in: 1:01"}}));

    // The same text as the notice, and a failure after it on a line of its own.
    application.lastAutosave.text = "Mon Jan  6 10:00:00 2025\n";
    application.lastAutosave.failed = true;
    // The failure line is the only one with its second field set.
    application.lastAutosave.failureText = "Mon Jan  6 10:15:00 2025\n";
    application.timing.autosaveRemaining = 899.7f;
    EXPECT_EQ(StatusStrip::TooltipLines(),
              (std::vector<Line>{{"Autosaved: Mon Jan  6 10:00:00 2025\n"},
                                 {"Autosave failed: Mon Jan  6 10:15:00 2025\n", true},
                                 {"Autosaving in: 14:59"}}));
}

TEST(StatusStrip, DrawsRightAlignedAndShowsTheTooltipOverTheIcon)
{
    SettingsFolder settings;
    Workspaces::currentWorkspacePath = "Default@h.ini";
    ImGuiHeadless gui(1280.0f, 720.0f);
    int playControlsDrawn = 0;
    const auto playControls = [&] {
        ++playControlsDrawn;
        ImGui::Button("Play", ImVec2(80.0f, 0.0f));
    };
    const auto draw = [&] {
        if (ImGui::BeginMainMenuBar()) {
            if (ImGui::BeginMenu("File"))
                ImGui::EndMenu();
            // Draw is handed the play-controls callback and a width of 80, the same width the
            // button uses.
            StatusStrip::Draw(playControls, 80.0f);
            ImGui::EndMainMenuBar();
        }
    };
    gui.Frames(2, draw);
    // Two frames give two calls: the callback runs once per drawn frame.
    EXPECT_EQ(playControlsDrawn, 2);
    const auto play = gui.FindItem("##MainMenuBar", "Play");
    ASSERT_TRUE(play);
    // Right-aligned: the frame rate after the play button still fits on the bar.
    EXPECT_GT(play->Min.x, 1280.0f / 2.0f);
    // The play button's right edge plus the shortest frame-rate text must still fit inside the
    // 1280-wide bar.
    EXPECT_LT(play->Max.x + ImGui::CalcTextSize("FPS: 0 | (0.00 ms)").x, 1280.0f);
    // No tooltip window exists before the mouse hovers the icon.
    EXPECT_EQ(gui.FindWindow("##Tooltip_00"), nullptr);

    // The icon is left of the play controls.
    gui.MoveMouse(play->Min.x - 12.0f, play->GetCenter().y);
    // Three frames give ImGui time to register the hover and open the tooltip.
    gui.Frames(3, draw);
    const ImGuiWindow* tooltip = gui.FindWindow("##Tooltip_00");
    ASSERT_NE(tooltip, nullptr);
    EXPECT_TRUE(tooltip->Active);
}
