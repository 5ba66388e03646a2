#include "app/gui/GuiSettling.h"
#include "app/FrameScheduler.h"
#include "support/ImGuiHeadless.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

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

// The library shows more of a hovered item once it has been hovered past 0.04 s
// (a window border's resize cursor), 0.06 s (a table column border's) and the
// tooltip delay: the next of them is due, and nothing once all have passed.
TEST(GuiSettling, AHoveredItemIsDueAgainAtItsNextHoverDelay)
{
    const struct {
        float hoveredFor;
        std::optional<double> until;
    } cases[] = {{0.0f, 0.04}, {0.03f, 0.01},         {0.05f, 0.01},       {0.1f, 0.4},
                 {0.5f, 0.0},  {0.51f, std::nullopt}, {3.0f, std::nullopt}};
    for (const auto& c : cases) {
        const std::optional<double> until = GuiSettling::UntilHoverShows(c.hoveredFor);
        ASSERT_EQ(until.has_value(), c.until.has_value()) << c.hoveredFor;
        if (until) {
            EXPECT_NEAR(*until, *c.until, 1e-5) << c.hoveredFor;
        }
    }
}

namespace {
// A button whose tooltip shows once it has been hovered for the tooltip delay, in
// a window of its own at the top left.
struct DelayedTooltip {
    bool shown = false;
    void operator()()
    {
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(300.0f, 100.0f));
        ImGui::Begin("Form");
        ImGui::Button("Item");
        shown = ImGui::IsItemHovered() && GImGui->HoveredIdTimer >= GuiSettling::TooltipDelay;
        if (shown)
            ImGui::SetTooltip("The item's tooltip");
        ImGui::End();
    }
};

// The form drawn until it settles, with the pointer then moved onto its item.
class GuiSettlingPointerOnAnItem : public ::testing::Test {
protected:
    void SetUp() override
    {
        gui.Frames(3, body);
        const std::optional<ImRect> item = gui.FindItem("Form", "Item");
        ASSERT_TRUE(item);
        gui.MoveMouse(item->GetCenter().x, item->GetCenter().y);
    }

    ImGuiHeadless gui;
    DelayedTooltip form;
    std::function<void()> body = [this] { form(); };
};
} // namespace

// With the pointer resting on the item, each frame comes only when asked for, as
// in a loop at rest: the frames asked for reach the tooltip at its delay, and
// once it has settled nothing more is due.
TEST_F(GuiSettlingPointerOnAnItem, ADelayedTooltipIsDrawnInAFrameAskedForWhileThePointerRests)
{
    Asked asked = afterFrame(gui, body);
    double rested = 0.0;
    for (int frame = 0; !form.shown && frame < 10; ++frame) {
        ASSERT_TRUE(asked.timed) << "no frame asked for while the pointer rests, after " << rested << " s";
        // The loop wakes at the time asked for; the library counts the time between frames.
        ImGui::GetIO().DeltaTime = static_cast<float>(*asked.timed);
        rested += *asked.timed;
        asked = afterFrame(gui, body);
    }
    EXPECT_TRUE(form.shown);
    EXPECT_NEAR(rested, GuiSettling::TooltipDelay, 0.01);

    for (int frame = 0; asked.next && frame < 10; ++frame)
        asked = afterFrame(gui, body);
    EXPECT_FALSE(asked.next) << "the tooltip never settled";
    EXPECT_FALSE(asked.timed);
}

// A held item's hover time since it was last held stands still: with the pointer
// held on it past every delay, no frame is asked for on that account.
TEST_F(GuiSettlingPointerOnAnItem, AHeldItemPastEveryHoverDelayAsksForNoFrame)
{
    gui.Frame(body);
    gui.MouseButton(0, true);
    ImGui::GetIO().DeltaTime = 0.3f;
    gui.Frames(3, body);
    ASSERT_EQ(GImGui->ActiveId, GImGui->HoveredId);
    const Asked held = afterFrame(gui, body);
    EXPECT_FALSE(held.timed);
}

// A modal window darkens what is behind it over several frames: each is due
// until it is fully dark.
TEST(GuiSettling, TheDarkeningBehindAModalIsDrawnUntilComplete)
{
    ImGuiHeadless gui;
    const auto modal = [] {
        if (!ImGui::IsPopupOpen("Question"))
            ImGui::OpenPopup("Question");
        if (ImGui::BeginPopupModal("Question", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
            ImGui::TextUnformatted("Really?");
            ImGui::EndPopup();
        }
    };
    Asked asked = afterFrame(gui, modal);
    int frames = 1;
    for (; asked.next && frames < 60; ++frames)
        asked = afterFrame(gui, modal);
    EXPECT_EQ(GImGui->DimBgRatio, 1.0f) << "came to rest after " << frames << " frames";
    EXPECT_FALSE(asked.next);
}

// A tab bar too narrow for its tabs scrolls to the one selected over several
// frames (when it is near; one far away is jumped to): each is due until it got
// there.
TEST(GuiSettling, ATabBarScrollingToItsSelectedTabIsDrawnUntilThere)
{
    ImGuiHeadless gui;
    bool selectNext = false;
    const auto tabs = [&selectNext] {
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(160.0f, 100.0f));
        ImGui::Begin("Tabs");
        if (ImGui::BeginTabBar("Bar", ImGuiTabBarFlags_FittingPolicyScroll)) {
            for (int i = 0; i < 12; ++i) {
                const std::string label = "Tab number " + std::to_string(i);
                const bool next = i == 2;
                if (ImGui::BeginTabItem(label.c_str(), nullptr, next && selectNext ? ImGuiTabItemFlags_SetSelected : 0))
                    ImGui::EndTabItem();
            }
            ImGui::EndTabBar();
        }
        ImGui::End();
    };
    gui.Frames(3, tabs);
    // Selected in one frame (a click's), scrolling from the next.
    selectNext = true;
    gui.Frame(tabs);
    selectNext = false;
    Asked asked = afterFrame(gui, tabs);
    int frames = 1;
    for (; asked.next && frames < 120; ++frames)
        asked = afterFrame(gui, tabs);
    const ImGuiTabBar* bar = GImGui->TabBars.GetByIndex(0);
    EXPECT_GT(bar->ScrollingTarget, 0.0f) << "the tab lies beyond the bar";
    EXPECT_EQ(bar->ScrollingAnim, bar->ScrollingTarget) << "came to rest after " << frames << " frames";
    EXPECT_FALSE(asked.next);
}

// The library flags changed windows as unsaved once its saving delay has run
// down in frames' time: the frame at that time is due, and none after it.
TEST(GuiSettling, ChangedSettingsAreDueWhenTheLibraryFlagsThemUnsaved)
{
    ImGuiHeadless gui;
    gui.Frames(2, {});
    const Asked changed = afterFrame(gui, [] { ImGui::MarkIniSettingsDirty(); });
    ASSERT_TRUE(changed.timed);
    EXPECT_NEAR(*changed.timed, ImGui::GetIO().IniSavingRate, 0.01);
    ASSERT_FALSE(ImGui::GetIO().WantSaveIniSettings);

    ImGui::GetIO().DeltaTime = static_cast<float>(*changed.timed);
    const Asked flagged = afterFrame(gui, {});
    EXPECT_TRUE(ImGui::GetIO().WantSaveIniSettings);
    EXPECT_FALSE(flagged.timed);
}
