#include "editor/AutoSave.h"
#include "app/Application.h"
#include "app/gui/Icons.h"
#include "editor/EditorUI.h"
#include "support/ImGuiHeadless.h"
#include "support/SettingsFolder.h"

#include <gtest/gtest.h>

#include <regex>

using Corvantis::GUI::AutoSave;

namespace {
constexpr const char* NoticeTitle = ICON_CI_SAVE " Autosave";
}

TEST(AutoSave, FiveSecondsIncludedCountAsVisible)
{
    EXPECT_TRUE(AutoSave::IsWithinTime(1'000, 1'000 + AutoSave::VisibleNanoseconds));
    EXPECT_FALSE(AutoSave::IsWithinTime(1'000, 1'001 + AutoSave::VisibleNanoseconds));
    // The initial stamp of 0 lies far in the past of the steady clock.
    EXPECT_FALSE(AutoSave::IsWithinTime(0, 60'000'000'000));
}

TEST(AutoSave, NoticeAppearsAfterTheCountdownAndClosesAfterItsTime)
{
    SettingsFolder settings;
    Application& application = Application::Get();
    ImGuiHeadless gui(1280.0f, 800.0f);
    AutoSave& notice = application.editorUI->autoSave;

    gui.Frame([&] { notice.Draw(); });
    EXPECT_EQ(gui.FindWindow(NoticeTitle), nullptr);
    EXPECT_FALSE(application.lastAutosave.text.empty()); // "Not yet" before the first one

    // 900 s of frames outside play reach the notice through the frame timing.
    application.timing.Update(899.0, false);
    EXPECT_FALSE(notice.open);
    application.timing.Update(900.5, false);
    EXPECT_TRUE(notice.open);
    EXPECT_TRUE(std::regex_match(application.lastAutosave.text,
                                 std::regex(R"([A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\d \d\d:\d\d:\d\d \d{4}\n)")))
        << application.lastAutosave.text;

    gui.Frames(2, [&] { notice.Draw(); });
    ImGuiWindow* window = gui.FindWindow(NoticeTitle);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->Active);
    EXPECT_FLOAT_EQ(window->Pos.x, 1280.0f - 245.0f);
    EXPECT_FLOAT_EQ(window->Pos.y, 800.0f - 42.0f);

    application.lastAutosave.time -= AutoSave::VisibleNanoseconds + 1;
    gui.Frames(2, [&] { notice.Draw(); });
    EXPECT_FALSE(notice.open);
    EXPECT_FALSE(gui.FindWindow(NoticeTitle)->Active);
}
