#include "app/Application.h"
#include "editor/TopBar.h"
#include "support/LogCapture.h"
#include "support/SettingsFolder.h"

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

using Corvantis::GUI::TopBar;

TEST(TopBar, AutosaveCountdownText)
{
    EXPECT_EQ(TopBar::FormatCountdown(899.7f), "Autosaving in: 14:59");
    EXPECT_EQ(TopBar::FormatCountdown(900.0f), "Autosaving in: 15:00");
    EXPECT_EQ(TopBar::FormatCountdown(60.0f), "Autosaving in: 1:00");
    EXPECT_EQ(TopBar::FormatCountdown(59.9f), "Autosaving in: 0:59");
}

TEST(TopBar, PlayControlsDriveThePlayStateAndEditorMode)
{
    SettingsFolder settings;
    LogCapture log;
    Application& application = Application::Get();

    TopBar::Play();
    EXPECT_EQ(application.playState, Playing);
    EXPECT_EQ(application.editorMode, 1);
    TopBar::Pause();
    EXPECT_EQ(application.playState, Paused);
    TopBar::Step();
    EXPECT_EQ(application.playState, SingleStep);
    EXPECT_TRUE(log.Contains("Stepped one frame", spdlog::level::info));
    TopBar::Resume();
    EXPECT_EQ(application.playState, Playing);
    TopBar::Stop();
    EXPECT_EQ(application.playState, Stopped);
    EXPECT_EQ(application.editorMode, 0);
}
