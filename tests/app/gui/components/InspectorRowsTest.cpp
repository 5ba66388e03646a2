#include "app/gui/components/InspectorRows.h"
#include "support/ImGuiHeadless.h"

#include <gtest/gtest.h>

using namespace Corvantis::GUI::Components;

// An axis row in windows of several widths: its fields keep 100 pixels where
// there is room, narrow down where there is not, and take a line each where even
// narrowed numbers could not be read; never past the window's edge.
TEST(InspectorRows, AxisFieldsFitTheWindowTheyAreIn)
{
    const struct {
        float windowWidth;
        float fieldWidth;
        bool stacked;
    } cases[] = {{700.0f, 100.0f, false}, {420.0f, -1.0f, false}, {300.0f, 100.0f, true}, {200.0f, -1.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.windowWidth);
        ImGuiHeadless gui;
        float values[3] = {1.0f, 2.0f, 3.0f};
        const auto body = [&] {
            ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
            ImGui::SetNextWindowSize(ImVec2(c.windowWidth, 200.0f));
            ImGui::Begin("Inspector");
            if (BeginInspectorTable()) {
                InspectorAxisRow("Translation", {"##PosX", "##PosY", "##PosZ"}, values, 4);
                ImGui::EndTable();
            }
            ImGui::End();
        };
        gui.Frames(3, body);
        const auto x = gui.FindItem("Inspector", "##PosX4");
        const auto z = gui.FindItem("Inspector", "##PosZ4");
        ASSERT_TRUE(x && z);
        const ImGuiWindow* window = gui.FindWindow("Inspector");
        EXPECT_LE(z->Max.x, window->InnerClipRect.Max.x + 0.5f);
        if (c.fieldWidth > 0.0f)
            EXPECT_FLOAT_EQ(x->GetWidth(), c.fieldWidth);
        else
            EXPECT_LT(x->GetWidth(), 100.0f);
        EXPECT_FLOAT_EQ(x->GetWidth(), z->GetWidth());
        EXPECT_EQ(z->Min.y >= x->Max.y, c.stacked);
        EXPECT_GE(x->GetWidth(), 48.0f);
    }
}
