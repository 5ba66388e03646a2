#include "DockScene.h"
#include "app/gui/dock/DockBuilder.h"
#include "app/gui/dock/DockHost.h"
#include "support/ImGuiHeadless.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace Corvantis::GUI;

namespace {

// The main dock space's host drawing of one frame, byte for byte.
struct HostDrawing {
    std::vector<ImDrawVert> vertices;
    std::vector<ImDrawIdx> indices;

    bool operator==(const HostDrawing& other) const
    {
        return vertices.size() == other.vertices.size() && indices == other.indices &&
            std::memcmp(vertices.data(), other.vertices.data(), vertices.size() * sizeof(ImDrawVert)) == 0;
    }
};

class DockTreePictureTest : public testing::Test {
protected:
    void SetUp() override
    {
        scene.build = [this] { BuildThreePanes(scene.mainId); };
        gui.MoveMouse(640.0f, 400.0f); // over the empty centre: near no strip or bar
        gui.Frames(3, scene.Body());
    }

    HostDrawing Frame()
    {
        gui.Frames(1, scene.Body());
        char name[32];
        std::snprintf(name, sizeof(name), "##DockHost_%08X", scene.mainId);
        const ImDrawList& list = *gui.FindWindow(name)->DrawList;
        return {{list.VtxBuffer.begin(), list.VtxBuffer.end()}, {list.IdxBuffer.begin(), list.IdxBuffer.end()}};
    }
    // A frame drawn from scratch: the pointer on a strip for a frame makes the
    // strips interactive, which the host never copies, and the frame after is
    // drawn anew.
    HostDrawing Fresh()
    {
        const ImVec2 tab = DockHost::Get().TabRect("Inspector")->GetCenter();
        gui.MoveMouse(tab.x, tab.y);
        Frame();
        gui.MoveMouse(640.0f, 400.0f);
        return Frame();
    }

    ImGuiHeadless gui{1280.0f, 800.0f};
    DockScene scene{{"Hierarchy", "Assets", "Inspector"}};
};

} // namespace

TEST_F(DockTreePictureTest, QuietFramesCopyWhatAFreshDrawingShowsAndChangesAreDrawnAnew)
{
    const HostDrawing drawn = Frame();
    ASSERT_FALSE(drawn.vertices.empty());
    EXPECT_EQ(Frame(), drawn);
    EXPECT_EQ(Fresh(), drawn);
    // Tabs stay where they are in frames that only copy the strips.
    EXPECT_EQ(Frame(), drawn);
    ASSERT_TRUE(DockHost::Get().TabRect("Assets").has_value());

    // The pointer on a strip lights the tab under it.
    const ImVec2 tab = DockHost::Get().TabRect("Inspector")->GetCenter();
    gui.MoveMouse(tab.x, tab.y);
    EXPECT_FALSE(Frame() == drawn);
    gui.MoveMouse(640.0f, 400.0f);

    // A window closed takes its tab with it; opened again it brings it back.
    scene.open["Assets"] = false;
    Frame();
    const HostDrawing closed = Frame();
    EXPECT_FALSE(closed == drawn);
    EXPECT_FALSE(DockHost::Get().TabRect("Assets").has_value());
    EXPECT_EQ(Fresh(), closed);
    scene.open["Assets"] = true;
    Frame();
    const HostDrawing reopened = Frame();
    EXPECT_FALSE(reopened == closed);
    EXPECT_EQ(Fresh(), reopened);

    // Another tab chosen in a leaf is drawn as the selected one.
    const char* other = scene.drawn["Hierarchy"] ? "Assets" : "Hierarchy";
    const ImVec2 otherTab = DockHost::Get().TabRect(other)->GetCenter();
    gui.Click(otherTab.x, otherTab.y, scene.Body());
    ASSERT_TRUE(scene.drawn[other]);
    gui.MoveMouse(640.0f, 400.0f);
    Frame();
    const HostDrawing chosen = Frame();
    EXPECT_FALSE(chosen == reopened);
    EXPECT_EQ(Frame(), chosen);
    EXPECT_EQ(Fresh(), chosen);
}

// A quiet frame puts the last frame's picture back where it still lies in the
// host's draw list; once the list has given its memory back, it is copied in.
TEST_F(DockTreePictureTest, APictureWhoseDrawListGaveItsMemoryBackIsCopiedInWhole)
{
    const HostDrawing drawn = Frame();
    ASSERT_EQ(Frame(), drawn);
    for (int round = 0; round < 3; ++round) {
        char name[32];
        std::snprintf(name, sizeof(name), "##DockHost_%08X", scene.mainId);
        gui.FindWindow(name)->DrawList->_ClearFreeMemory();
        EXPECT_EQ(Frame(), drawn) << round;
        EXPECT_EQ(Frame(), drawn) << round;
    }
}

// Bars and strips move with the layout: a dragged split, a resized display or a
// layout loaded is drawn where the new layout puts them, in the quiet frames
// after it too.
TEST_F(DockTreePictureTest, ALayoutChangeIsDrawnWhereTheNewLayoutPutsTheBarsAndStrips)
{
    const HostDrawing before = Frame();
    const ImRect hierarchy = *DockHost::Get().NodeRect(DockHost::Get().WindowNode("Hierarchy"));
    const ImVec2 bar(hierarchy.Max.x + 2.0f, hierarchy.GetCenter().y);
    gui.Drag(bar, ImVec2(bar.x + 90.0f, bar.y), scene.Body());
    gui.MoveMouse(640.0f, 400.0f);
    Frame();
    const HostDrawing dragged = Frame();
    EXPECT_FALSE(dragged == before);
    EXPECT_EQ(Frame(), dragged);
    EXPECT_EQ(Fresh(), dragged);

    ImGui::GetIO().DisplaySize = ImVec2(1100.0f, 700.0f);
    Frame();
    const HostDrawing resized = Frame();
    EXPECT_FALSE(resized == dragged);
    EXPECT_EQ(Frame(), resized);
    EXPECT_EQ(Fresh(), resized);

    // The same trees and tabs, with the left split elsewhere.
    std::string ini = ImGui::SaveIniSettingsToMemory();
    const size_t ratio = ini.find("Ratio=0.");
    ASSERT_NE(ratio, std::string::npos) << ini;
    ini.replace(ratio, ini.find_first_of(" \n", ratio) - ratio, "Ratio=0.4");
    ImGui::LoadIniSettingsFromMemory(ini.c_str(), ini.size());
    Frame();
    const HostDrawing loaded = Frame();
    EXPECT_FALSE(loaded == resized);
    EXPECT_EQ(Frame(), loaded);
    EXPECT_EQ(Fresh(), loaded);
}
