#include "support/PrivateDisplay.h"
#include "support/SampleInDefaultLayout.h"
#include "support/ScreenColour.h"
#include "support/ScreenText.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

using ScreenText::Brightness;
using ScreenText::Pixels;

// The shipped style's window background; a modal popup dims everything behind it.
constexpr int WindowBackgroundBrightness = (30 + 33 + 38) / 3;

// Looks often: a key held until the screen shows it acted is let go soon after.
bool waitForLook(const std::function<bool()>& shows)
{
    return ScreenText::WaitForLook(shows, std::chrono::milliseconds(100));
}

// The x of each entity's position, by name, as the sample's entity files hold it.
std::map<std::string, double> savedPositionsX(const fs::path& sample)
{
    std::map<std::string, double> saved;
    for (const auto& file : fs::directory_iterator(sample / "data" / "entities")) {
        const auto entity = nlohmann::json::parse(TempDir::ReadFile(file.path()));
        for (const auto& component : entity["components"])
            if (component.value("name", "") == "Transform")
                saved[entity.value("name", "")] = component["data"]["pos"]["x"].get<double>();
    }
    return saved;
}

// Input as a person gives it, on the real editor through the X server: a click and
// at once a quick key tap or another click, each press let go at once rather than
// held until the editor answers. The first selection opens the inspector, and the
// frames that lay it out are slow: a tap made meanwhile is pressed and let go
// between two frames, and must still act.
class EndToEndQuickInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display.Ok());
        ASSERT_TRUE(sample.Start());
        ASSERT_LT(sample.InspectorTab(), 3) << "something is selected at start";
    }

    // A key held until the screen shows that the editor acted on it, for the steps
    // between the tries, which are not under test.
    static bool holdKeyUntil(const char* key, const std::function<bool()>& shows)
    {
        if (!PrivateDisplay::Xdotool({"keydown", key}))
            return false;
        const bool shown = waitForLook(shows);
        return PrivateDisplay::Xdotool({"keyup", key}) && shown;
    }

    // The hierarchy's empty part below its rows is darker than any window: a modal
    // popup is up.
    bool dimmed() const
    {
        const auto& window = *sample.window;
        Pixels part = display.Capture(
            window.x + 4, window.y + SampleInDefaultLayout::Top + SampleInDefaultLayout::Height - 60, 100, 20);
        std::nth_element(part.begin(), part.begin() + part.size() / 2, part.end(),
                         [](const auto& a, const auto& b) { return Brightness(a) < Brightness(b); });
        return Brightness(part[part.size() / 2]) < WindowBackgroundBrightness - 5;
    }

    // The rename popup opens in the middle of the window, with its title, field and
    // buttons in light text; the dimmed window behind it shows nothing as light.
    bool renameDialogShown() const
    {
        if (!dimmed())
            return false;
        const auto& window = *sample.window;
        const Pixels middle =
            display.Capture(window.x + window.width / 2 - 180, window.y + window.height / 2 - 60, 360, 120);
        const auto light =
            std::count_if(middle.begin(), middle.end(), [](const auto& p) { return Brightness(p) > 180; });
        return light > 100;
    }

    PrivateDisplay display{1920, 1080};
    TempDir home;
    SampleInDefaultLayout sample{display, home.Path()};
};

} // namespace

TEST_F(EndToEndQuickInput, F2TappedRightAfterTheFirstClickOnARowOpensTheRenameDialog)
{
    constexpr int Tries = 10;
    for (int attempt = 1; attempt <= Tries; ++attempt) {
        SCOPED_TRACE("try " + std::to_string(attempt));
        const std::size_t row = static_cast<std::size_t>(attempt) % SampleInDefaultLayout::RootEntities;
        const auto [x, y] = sample.RowCentre(row);
        // Nothing is selected: the click opens the inspector, and F2 follows at once.
        ASSERT_TRUE(
            PrivateDisplay::Xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1", "key", "F2"}));
        ASSERT_TRUE(waitForLook([&] { return renameDialogShown(); })) << "F2 was lost";

        // Enter keeps the name and closes the dialog; Escape then clears the selection.
        ASSERT_TRUE(holdKeyUntil("Return", [&] { return !dimmed(); }));
        ASSERT_TRUE(holdKeyUntil("Escape", [&] { return sample.InspectorTab() < 3; }));
    }
    EXPECT_EQ(sample.editor->Terminate(), 0) << sample.editor->Output();
}

// As soon as the inspector shows, a double-click on a field edits it, and the value
// typed there is kept by a quick Enter; the scene is saved when the editor stops.
TEST_F(EndToEndQuickInput, ADoubleClickEditRightAfterTheInspectorOpensIsKept)
{
    const auto& window = *sample.window;
    std::map<std::string, int> typed;
    const char* const names[] = {"Level", "Terrain", "Gem", "Player", "Sun", "Walker", "Pickup Chime"};
    for (std::size_t row = 0; row < SampleInDefaultLayout::RootEntities; ++row) {
        SCOPED_TRACE(names[row]);
        ASSERT_TRUE(sample.ClickRow(row));
        ASSERT_TRUE(sample.InspectorShown());
        // The inspector's third line: the Transform's translation, its X field where
        // the docked layout puts it.
        const auto lines = ScreenText::TextLines(display, window, window.width - 360, SampleInDefaultLayout::Top,
                                                 SampleInDefaultLayout::Column, SampleInDefaultLayout::Height);
        ASSERT_GE(lines.size(), 3u);
        const int fieldX = window.x + window.width - 217;
        const int fieldY = window.y + (lines[2].first + lines[2].second) / 2;
        typed[names[row]] = 21 + static_cast<int>(row);
        // "type" takes every argument after it as text: Enter goes in a call of its own.
        ASSERT_TRUE(
            PrivateDisplay::Xdotool({"mousemove", std::to_string(fieldX), std::to_string(fieldY), "click", "--repeat",
                                     "2", "--delay", "60", "1", "type", std::to_string(typed[names[row]])}));
        ASSERT_TRUE(PrivateDisplay::Xdotool({"key", "Return"}));
        ASSERT_TRUE(holdKeyUntil("Escape", [&] { return sample.InspectorTab() < 3; }));
    }

    ASSERT_EQ(sample.editor->Terminate(), 0) << sample.editor->Output();
    std::map<std::string, int> saved;
    for (const auto& [name, x] : savedPositionsX(sample.folder))
        if (typed.contains(name))
            saved[name] = static_cast<int>(x);
    EXPECT_EQ(saved, typed);
}

namespace {

// The translate gizmo's X arrow as the scene view draws it on one row of the screen.
struct XArrow {
    // The column of its tip.
    int tip = 0;
    // Drawn in the highlight (pointed at or dragged) rather than in its own red.
    bool highlighted = false;
};

// The sample's Gem, selected: its translate gizmo shows in the scene view, its X
// arrow pointing right on a row of its own.
class EndToEndQuickDrag : public EndToEndQuickInput {
protected:
    static constexpr std::size_t GemRow = 2;
    // From the arrow's tip back to its centre grip, and the part of the shaft to press.
    static constexpr int ArrowReach = 108;
    static constexpr int ShaftFromTip = 40;

    // The scene view's columns: right of the hierarchy, left of the inspector.
    int viewLeft() const { return sample.window->x + sample.window->width / 6 + 4; }
    int viewWidth() const { return sample.window->width - sample.window->width / 6 - 380; }

    // The row of the X arrow, once the view shows it red anywhere.
    std::optional<int> arrowRow() const
    {
        const int top = sample.window->y + SampleInDefaultLayout::Top;
        const int height = sample.window->height / 2 - SampleInDefaultLayout::Top;
        const auto red = ScreenColour::Find(display.Capture(viewLeft(), top, viewWidth(), height), viewLeft(), top,
                                            viewWidth(), ScreenColour::GizmoXArrow);
        return red.count > 40 ? std::optional<int>(red.y) : std::nullopt;
    }

    // The X arrow on the rows of its shaft around `y`: the pointer rests on nothing
    // else there that the gizmo would highlight.
    std::optional<XArrow> arrowOn(int y) const
    {
        const int top = y - 2, height = 5;
        const auto strip = display.Capture(viewLeft(), top, viewWidth(), height);
        const auto lit = ScreenColour::Find(strip, viewLeft(), top, viewWidth(), ScreenColour::GizmoHighlight);
        if (lit.count > 40)
            return XArrow{lit.right, true};
        const auto red = ScreenColour::Find(strip, viewLeft(), top, viewWidth(), ScreenColour::GizmoXArrow);
        if (red.count > 40)
            return XArrow{red.right, false};
        return std::nullopt;
    }
};

} // namespace

// A drag of a gizmo handle made faster than the editor draws: the press, both
// moves and the release all come while one frame is drawn. The press is seen where
// it was made, on the arrow, and the whole way is dragged before the release.
TEST_F(EndToEndQuickDrag, AQuickDragOfTheXArrowMovesTheEntityTheWholeWay)
{
    const double startX = savedPositionsX(sample.folder).at("Gem");
    ASSERT_TRUE(sample.ClickRow(GemRow));
    ASSERT_TRUE(sample.InspectorShown());
    std::optional<int> row;
    ASSERT_TRUE(waitForLook([&] { return (row = arrowRow()).has_value(); })) << "no gizmo on the Gem";
    const int y = *row;

    // Two moves of 100 pixels; the sample's view shows 100 pixels a unit.
    constexpr int Step = 100;
    constexpr double UnitsPerDrag = 2.0;
    constexpr int Tries = 10;
    int moved = 0;
    int net = 0;
    for (int attempt = 1; attempt <= Tries; ++attempt) {
        SCOPED_TRACE("try " + std::to_string(attempt));
        const auto arrow = arrowOn(y);
        ASSERT_TRUE(arrow) << "the X arrow is gone";
        const int tip = arrow->tip;
        // Leftwards while the gizmo stays well inside the view, else back.
        const int direction = tip - 2 * Step - ArrowReach > viewLeft() + 40 ? -1 : 1;
        const int pressX = tip - ShaftFromTip;
        // The pointer rests on the arrow until it lights up, as a person aims.
        ASSERT_TRUE(PrivateDisplay::Xdotool({"mousemove", std::to_string(pressX), std::to_string(y)}));
        ASSERT_TRUE(waitForLook([&] {
            const auto now = arrowOn(y);
            return now && now->highlighted && std::abs(now->tip - tip) <= 3;
        })) << "the arrow under the pointer";

        ASSERT_TRUE(PrivateDisplay::Xdotool(
            {"mousedown", "1", "mousemove", std::to_string(pressX + direction * Step), std::to_string(y), "mousemove",
             std::to_string(pressX + 2 * direction * Step), std::to_string(y), "mouseup", "1"}));
        // Either the arrow is drawn where the whole drag took it, or the editor has
        // seen the pointer leave it where it was without dragging it.
        const int expected = tip + 2 * direction * Step;
        std::optional<XArrow> after;
        waitForLook([&] {
            after = arrowOn(y);
            return after &&
                (std::abs(after->tip - expected) <= 3 || (std::abs(after->tip - tip) <= 3 && !after->highlighted));
        });
        const bool whole = after && std::abs(after->tip - expected) <= 3;
        EXPECT_TRUE(whole) << "the arrow's tip went from " << tip << " to " << (after ? after->tip : -1)
                           << " instead of " << expected;
        moved += whole ? 1 : 0;
        net += direction;
    }
    EXPECT_EQ(moved, Tries);

    ASSERT_EQ(sample.editor->Terminate(), 0) << sample.editor->Output();
    EXPECT_NEAR(savedPositionsX(sample.folder).at("Gem"), startX + net * UnitsPerDrag, 0.01);
}
