#include "app/gui/GuiSettling.h"
#include "app/FrameScheduler.h"
#include "support/ImGuiHeadless.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using Corvantis::FrameScheduler;
using Corvantis::GUI::GuiSettling;

// The blinking text cursor of the GUI library shows while its timer is below 0 and
// for the first 0.8 s of every 1.2 s; a frame is due at each change.
TEST(GuiSettling, TheTextCursorIsDueAgainWhenItNextAppearsOrDisappears)
{
    const struct {
        float timer;
        double until;
    } cases[] = {{-0.3f, 1.1}, {0.0f, 0.8}, {0.5f, 0.3}, {0.9f, 0.3}, {1.2f, 0.8}, {2.5f, 0.7}, {3.5f, 0.1}};
    for (const auto& c : cases)
        EXPECT_NEAR(GuiSettling::UntilCursorBlinks(c.timer), c.until, 1e-5) << c.timer;
}

namespace {
// Runs a GUI frame, then lets GuiSettling ask a fresh frame's scheduler; whether
// the next frame is due at once, and when the next timed one is.
struct Asked {
    bool next = false;
    std::optional<double> timed;
};

Asked afterFrame(ImGuiHeadless& gui, const std::function<void()>& body)
{
    gui.Frame(body);
    FrameScheduler scheduler;
    scheduler.BeginFrame(0.0);
    GuiSettling::RequestFrames(scheduler);
    return {scheduler.FrameDue(0.0), scheduler.NextDeadline()};
}
} // namespace

// A window that sizes itself is hidden in its first frame while it is measured:
// the frame that shows it is due. Once shown, nothing more is.
TEST(GuiSettling, AWindowThatSizesItselfIsDrawnUntilItShows)
{
    ImGuiHeadless gui;
    const auto window = [] {
        ImGui::Begin("Sizes itself", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
        ImGui::TextUnformatted("Some text to measure");
        ImGui::End();
    };
    EXPECT_TRUE(afterFrame(gui, window).next);
    int frames = 1;
    while (afterFrame(gui, window).next && frames < 10)
        ++frames;
    EXPECT_LT(frames, 10) << "the window never settled";
    const Asked settled = afterFrame(gui, window);
    EXPECT_FALSE(settled.next);
    EXPECT_FALSE(settled.timed);
}

// While a text field is edited, the frame that blinks its cursor is due; when
// nothing is edited, none is.
TEST(GuiSettling, AnEditedFieldAsksForTheFramesOfItsBlinkingCursor)
{
    ImGuiHeadless gui;
    char text[32] = "name";
    const auto field = [&text] {
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(300.0f, 100.0f));
        ImGui::Begin("Form");
        ImGui::InputText("Name", text, sizeof text);
        ImGui::End();
    };
    gui.Frames(3, field);
    const Asked idle = afterFrame(gui, field);
    EXPECT_FALSE(idle.next);
    EXPECT_FALSE(idle.timed);

    ASSERT_TRUE(gui.ClickItem("Form", "Name", field));
    const Asked editing = afterFrame(gui, field);
    ASSERT_TRUE(editing.timed);
    EXPECT_GT(*editing.timed, 0.0);
    EXPECT_LE(*editing.timed, 1.2);
}
