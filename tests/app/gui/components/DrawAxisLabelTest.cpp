/*
 * Draws one axis label chip followed by a button in a headless ImGui window. It checks that the
 * button stays on the same line, right after the chip. It also checks that the filled chip, found
 * by its background colour among the window's vertices, covers the text plus its margins. With the
 * arguments 3 and 4, the expected chip is 8 wider and 4 taller than the text.
 */
#include "app/gui/components/DrawAxisLabel.h"
#include "support/ImGuiHeadless.h"

#include <gtest/gtest.h>

TEST(DrawAxisLabel, DrawsAChipAndKeepsTheNextItemOnTheSameLine)
{
    ImGuiHeadless gui;
    const ImVec4 background(0.95f, 0.54f, 0.65f, 1.0f);
    ImVec2 start, textSize;
    const auto body = [&] {
        ImGui::Begin("Axis");
        start = ImGui::GetCursorScreenPos();
        textSize = ImGui::CalcTextSize(" X ");
        Corvantis::GUI::Components::DrawAxisLabel(" X ", background, ImVec4(1, 1, 1, 1), 3.0f, 4.0f);
        ImGui::Button("Next");
        ImGui::End();
    };
    // Values are read after the second frame, once the window's layout has settled.
    gui.Frames(2, body);

    const auto next = gui.FindItem("Axis", "Next");
    ASSERT_TRUE(next);
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    // The button starts one item spacing after the chip, which is the text width plus 8.
    EXPECT_FLOAT_EQ(next->Min.x, start.x + textSize.x + 8.0f + spacing);
    EXPECT_FLOAT_EQ(next->Min.y, start.y);

    // The filled chip spans the text plus the margins, in the background colour.
    const ImDrawList* drawList = gui.FindWindow("Axis")->DrawList;
    const ImU32 colour = ImGui::ColorConvertFloat4ToU32(background);
    // The bounds start inverted, so the first vertex of the chip's colour sets both.
    ImVec2 low(1e9f, 1e9f), high(-1e9f, -1e9f);
    for (const ImDrawVert& vertex : drawList->VtxBuffer) {
        // Only vertices with exactly the background colour count; the text's vertices have another
        // colour and are skipped.
        if (vertex.col != colour)
            continue;
        low = ImMin(low, vertex.pos);
        high = ImMax(high, vertex.pos);
    }
    EXPECT_NEAR(low.x, start.x, 1.0f);
    EXPECT_NEAR(low.y, start.y, 1.0f);
    EXPECT_NEAR(high.x, start.x + textSize.x + 8.0f, 1.0f);
    EXPECT_NEAR(high.y, start.y + textSize.y + 4.0f, 1.0f);
}
