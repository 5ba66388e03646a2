/*
 * Tests Splitter by drawing CountingSplitter instances in headless ImGui windows whose content
 * region has a known width, then reading back the bar item and the right pane's child window. The
 * fixture draws each splitter alone and drags its bar from the bar's centre. Dragging any
 * splitter's bar changes the static Splitter::division ratio, so every splitter drawn afterwards
 * uses the new split. Drags are clamped so each pane keeps at least 50 pixels, and a region too
 * narrow for that splits evenly.
 */
#include "app/gui/components/Splitter.h"
#include "support/ImGuiHeadless.h"

#include <gtest/gtest.h>

#include <string>

using Corvantis::GUI::Components::Splitter;

namespace {

// Counts how often each pane callback runs, so a test can see that both panes were drawn without
// putting widgets in them.
class CountingSplitter : public Splitter {
public:
    using Splitter::Splitter;
    int left = 0;
    int right = 0;

protected:
    void drawLeftPane() override { ++left; }
    void drawRightPane() override { ++right; }
};

constexpr float Padding = 8.0f; // the default window padding

class SplitterTest : public testing::Test {
protected:
    // Draws a splitter alone in a window whose content region is `width` wide.
    void drawIn(const char* window, Splitter& splitter, float width, float y = 0.0f)
    {
        ImGui::SetNextWindowPos(ImVec2(0.0f, y));
        // Padding on both sides makes the content region exactly `width`, which the expected bar
        // positions (Padding + ratio * width) rely on.
        ImGui::SetNextWindowSize(ImVec2(width + 2.0f * Padding, 300.0f));
        // NoDecoration removes the title bar so content starts at the padding, and NoSavedSettings
        // stops .ini state from overriding the forced position and size.
        ImGui::Begin(window, nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
        splitter.Draw();
        ImGui::End();
    }

    ImRect bar(const char* window, const Splitter& splitter) const
    {
        // The bar is found by the id "##" + splitter id + "Splitter", and dereferencing requires
        // that it was drawn in an earlier frame.
        return *gui.FindItem(window, "##" + splitter.id + "Splitter");
    }

    void dragBarBy(const char* window, const Splitter& splitter, float dx, const std::function<void()>& body)
    {
        // The drag grabs the bar's centre and moves only horizontally, so the ratio changes by dx
        // / width.
        const ImVec2 centre = bar(window, splitter).GetCenter();
        gui.Drag(centre, ImVec2(centre.x + dx, centre.y), body);
    }

    ImGuiHeadless gui{1400.0f, 800.0f};
};

} // namespace

TEST_F(SplitterTest, PanesFillTheRegionAndTheRatioIsSharedByDragging)
{
    CountingSplitter about("AboutLicenses");
    CountingSplitter preferences("Preferences");
    const float width = 600.0f;
    const auto body = [&] {
        drawIn("About", about, width);
        drawIn("Preferences", preferences, width, 400.0f);
    };
    gui.Frames(2, body);
    EXPECT_GT(about.left, 0);
    EXPECT_GT(about.right, 0);
    // 30 % on the left; the bar and the right pane end exactly at the region's edge.
    EXPECT_NEAR(bar("About", about).Min.x, Padding + 0.3f * width, 0.5f);
    const ImGuiWindow* right = nullptr;
    // The right pane is a child window whose name contains the splitter id followed by
    // "RightPane", and scanning every window finds it whatever prefix its parent adds.
    for (ImGuiWindow* window : gui.Context()->Windows)
        if (std::string(window->Name).find("/AboutLicensesRightPane") != std::string::npos)
            right = window;
    ASSERT_NE(right, nullptr);
    EXPECT_NEAR(right->Pos.x + right->Size.x, Padding + width, 0.5f);

    // A 60-pixel drag over a 600-wide region moves the ratio from 0.3 to 0.3 + 60/600 = 0.4.
    dragBarBy("About", about, 60.0f, body);
    EXPECT_NEAR(Splitter::division.ratio, 0.4f, 1e-4f);
    // One more frame lets the Preferences splitter, which reads the shared ratio, lay its bar out
    // at 0.4.
    gui.Frame(body);
    EXPECT_NEAR(bar("Preferences", preferences).Min.x, Padding + 0.4f * width, 0.5f);

    // Drags far past either edge clamp: with 600 pixels the ratio stops at 1 - 50/600 ≈ 0.917 on
    // the right and at 50/600 ≈ 0.083 on the left.
    dragBarBy("Preferences", preferences, 2000.0f, body);
    EXPECT_NEAR(Splitter::division.ratio, 1.0f - 50.0f / width, 1e-4f);
    dragBarBy("About", about, -2000.0f, body);
    EXPECT_NEAR(Splitter::division.ratio, 50.0f / width, 1e-4f);
}

TEST_F(SplitterTest, NarrowRegionSplitsEvenlyInsteadOfInvertingTheBounds)
{
    CountingSplitter splitter("Narrow");
    const auto body = [&] { drawIn("Narrow", splitter, 60.0f); };
    gui.Frames(2, body);
    // In 60 pixels, a 50-pixel minimum on each side would put the lower bound above the upper one,
    // so the ratio goes to 0.5 instead.
    dragBarBy("Narrow", splitter, 5.0f, body);
    EXPECT_FLOAT_EQ(Splitter::division.ratio, 0.5f);
}
