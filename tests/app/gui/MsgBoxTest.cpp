/*
 * Tests message boxes queued through the GUI manager and drawn in a headless ImGui context. The
 * first test runs every button set in both button orders; each case checks the left-to-right order
 * of the buttons and that the row ends at the content's right edge. It then checks that one press
 * gives exactly one answer with the expected code and accepted flag, and that the box then closes.
 * The other tests cover a message drawn exactly as written, a null callback, the close button
 * giving no answer, and a second box waiting until the first is answered. The fixture's `show`
 * wraps the queued entry's callback, so the accepted flag and the result value are recorded
 * together.
 */
#include "app/gui/MsgBox.h"
#include "app/config/EngineConfig.h"
#include "app/gui/GuiManager.h"
#include "support/DrawnText.h"
#include "support/ImGuiHeadless.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using Corvantis::GUI::MsgBox;

namespace {

struct Answer {
    bool accepted = false;
    int value = -1;
};

class MsgBoxTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The welcome screen is a modal of its own; message boxes would wait behind it.
        GuiManager::Get().welcomeScreen.open = false;
    }

    // Shows a box whose answers land in `answers`, through the queue entry's own
    // callback so the accepted flag is seen too.
    void show(const std::string& title, const std::string& message, MsgBox::Buttons buttons)
    {
        // The lambda only sees the `Result`, so it records its `value`; the accepted flag comes
        // from the wrapper installed below.
        MsgBox::ShowMsgBox(title, message, buttons,
                           [this](MsgBox::Result* result) { values.push_back(result->value); });
        GuiManager& manager = GuiManager::Get();
        // This relies on `ShowMsgBox` appending its entry to the back of `dialogs`, so reading it
        // straight after the call gives this box's entry.
        auto& entry = manager.dialogs.back();
        auto inner = entry.callback;
        // `inner` is captured by value, so the original callback still runs after the flag is
        // recorded; without it `values` would stay empty.
        entry.callback = [this, inner](bool accepted, void* result) {
            acceptedFlags.push_back(accepted);
            inner(accepted, result);
        };
        // Three frames give the queued box time to open and be drawn before the caller looks for
        // its window and buttons.
        gui.Frames(3, draw);
    }

    ImGuiHeadless gui;
    // Each frame draws only the manager, which draws the queued dialogs.
    std::function<void()> draw = [] { GuiManager::Get().Draw(); };
    std::vector<int> values;
    std::vector<bool> acceptedFlags;
};

// `order` is the expected left-to-right row, `press` is the label clicked, and `accepted`/`value`
// are the answer that press must give.
struct ButtonCase {
    MsgBox::Buttons buttons;
    bool alternative;
    std::vector<std::string> order;
    std::string press;
    bool accepted;
    int value;
};

} // namespace

TEST_F(MsgBoxTest, EveryButtonSetInBothOrdersAnswersWithItsCode)
{
    // The table pins the answer codes: OK gives 0 and Cancel gives 1, both with their accepted
    // flags. Yes gives 2 and No gives 3, both accepted. The alternative order reverses the row, so
    // YesNoCancel becomes Cancel, No, Yes.
    const std::vector<ButtonCase> cases = {
        {MsgBox::Ok, false, {"OK"}, "OK", true, 0},
        {MsgBox::Ok, true, {"OK"}, "OK", true, 0},
        {MsgBox::OkCancel, false, {"OK", "Cancel"}, "Cancel", false, 1},
        {MsgBox::OkCancel, true, {"Cancel", "OK"}, "OK", true, 0},
        {MsgBox::YesNo, false, {"Yes", "No"}, "No", true, 3},
        {MsgBox::YesNo, true, {"No", "Yes"}, "Yes", true, 2},
        {MsgBox::YesNoCancel, false, {"Yes", "No", "Cancel"}, "Yes", true, 2},
        {MsgBox::YesNoCancel, true, {"Cancel", "No", "Yes"}, "No", true, 3},
        {MsgBox::YesNoCancel, true, {"Cancel", "No", "Yes"}, "Cancel", false, 1},
    };
    // All four labels are asked for, but each expected order lists only the buttons of its set, so
    // labels the box does not draw are not in the result.
    const std::vector<std::string> all = {"OK", "Cancel", "Yes", "No"};
    int number = 0;
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE("case " + std::to_string(number));
        // The order setting is changed before the box is shown, so the box is drawn with it from
        // its first frame.
        Corvantis::EngineConfig::GetData().appearance.alternativeButtonOrder = c.alternative;
        // Each case gets its own title, and so its own window, so one case's closing box can't be
        // mistaken for the next case's.
        const std::string title = "Question " + std::to_string(number++);
        // Cleared so each case's expectations see only its own answer.
        values.clear();
        acceptedFlags.clear();
        show(title, "Proceed?", c.buttons);
        EXPECT_EQ(gui.LeftToRight(title, all), c.order);

        // The row ends at the right edge of the box's content.
        const ImGuiWindow* window = gui.FindWindow(title);
        ASSERT_NE(window, nullptr);
        // The right content edge is the window's right side minus the style's horizontal window
        // padding.
        const float rightEdge = window->Pos.x + window->Size.x - ImGui::GetStyle().WindowPadding.x;
        // The last button in the row must end at that edge within one pixel; for YesNo in the
        // alternative order that button is "Yes".
        EXPECT_NEAR(gui.FindItem(title, c.order.back())->Max.x, rightEdge, 1.0f);

        ASSERT_TRUE(gui.ClickItem(title, c.press, draw));
        EXPECT_EQ(values, std::vector<int>{c.value});
        EXPECT_EQ(acceptedFlags, std::vector<bool>{c.accepted});
        // After two more frames the box must be gone, and no second answer may have been recorded
        // by those frames.
        gui.Frames(2, draw);
        EXPECT_FALSE(gui.FindItem(title, c.press)) << "the box closes after an answer";
        EXPECT_EQ(values.size(), 1u);
    }
}

TEST_F(MsgBoxTest, MessageIsShownAsWrittenAndEmptyCallbackIsFine)
{
    // The text drawn in the window titled "Odd" is recorded so the message can be checked.
    DrawnText drawn("Odd");
    // The message contains printf-style markers and must be drawn unchanged. A null callback must
    // also let the box be answered and closed.
    MsgBox::ShowMsgBox("Odd", "Progress: 100%d done, %s left", MsgBox::Ok, nullptr);
    gui.Frames(2, draw);
    EXPECT_TRUE(drawn.Contains("Progress: 100%d done, %s left")) << drawn.Text();

    ASSERT_TRUE(gui.ClickItem("Odd", "OK", draw));
    gui.Frames(2, draw);
    // The last queued entry is this box; its dialog must be closed after OK.
    EXPECT_FALSE(GuiManager::Get().dialogs.back().dialog->open);
}

TEST_F(MsgBoxTest, CloseButtonClosesWithoutAnAnswer)
{
    show("Closable", "Close me", MsgBox::YesNo);
    const ImGuiWindow* window = gui.FindWindow("Closable");
    ASSERT_NE(window, nullptr);
    // "#CLOSE" is the title bar's close button.
    ASSERT_TRUE(gui.ClickItem("Closable", "#CLOSE", draw));
    gui.Frames(2, draw);
    // Closing this way calls back with no value.
    EXPECT_TRUE(values.empty());
    EXPECT_FALSE(GuiManager::Get().dialogs.back().dialog->open);
}

TEST_F(MsgBoxTest, AnotherBoxWaitsUntilTheFirstIsAnswered)
{
    show("First", "one", MsgBox::Ok);
    show("Second", "two", MsgBox::Ok);
    // With both boxes queued, only the first one's button can be found.
    EXPECT_TRUE(gui.FindItem("First", "OK"));
    EXPECT_FALSE(gui.FindItem("Second", "OK"));

    ASSERT_TRUE(gui.ClickItem("First", "OK", draw));
    gui.Frames(2, draw);
    EXPECT_FALSE(gui.FindItem("First", "OK"));
    ASSERT_TRUE(gui.ClickItem("Second", "OK", draw));
    // The two OK answers arrive in the order the boxes were answered, each with code 0.
    EXPECT_EQ(values, (std::vector<int>{0, 0}));
}
