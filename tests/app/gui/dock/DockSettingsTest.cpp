#include "DockScene.h"
#include "app/gui/dock/DockBuilder.h"
#include "app/gui/dock/DockHost.h"
#include "support/ImGuiHeadless.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <spdlog/common.h>

#include <memory>
#include <string>

using namespace Corvantis::GUI;

namespace {
const std::vector<std::string> Titles = {"Hierarchy", "Assets", "Console", "Tools A", "Tools B", "Tools C"};

// Where each window is and whether it was drawn, after some frames.
struct Placement {
    ImGuiID node = 0;
    bool drawn = false;
    ImRect rect;
};
std::map<std::string, Placement> placements(ImGuiHeadless& gui, DockScene& scene)
{
    std::map<std::string, Placement> result;
    for (const auto& title : scene.titles) {
        Placement& placement = result[title];
        placement.node = DockHost::Get().WindowNode(title.c_str());
        placement.drawn = scene.drawn[title];
        if (placement.drawn)
            placement.rect = gui.FindWindow(title)->Rect();
    }
    return result;
}
} // namespace

// A layout changed by hand (splitter moved, other tab chosen), saved, and loaded
// into a new context as a restarted user interface would: everything is where it was.
TEST(DockSettingsTest, LayoutRoundTripsThroughTheIniIntoAFreshContext)
{
    auto first = std::make_unique<ImGuiHeadless>(1280.0f, 800.0f);
    DockHost::Get();
    DockScene scene(Titles);
    ImGuiID left = 0, tools = 0;
    scene.build = [&] {
        ImGuiID rest = 0, bottom = 0, toolsBottom = 0;
        DockBuilder::AddNode(scene.mainId, DockNodeFlags_DockSpace);
        DockBuilder::SplitNode(scene.mainId, ImGuiDir_Left, 0.3f, &left, &rest);
        DockBuilder::SplitNode(rest, ImGuiDir_Down, 0.25f, &bottom, nullptr);
        DockBuilder::DockWindow("Hierarchy", left);
        DockBuilder::DockWindow("Assets", left);
        DockBuilder::DockWindow("Console", bottom);
        DockBuilder::Finish(scene.mainId);
        tools = DockBuilder::AddNode(0);
        DockBuilder::SetNodePos(tools, ImVec2(900.0f, 80.0f));
        DockBuilder::SetNodeSize(tools, ImVec2(300.0f, 240.0f));
        DockBuilder::SplitNode(tools, ImGuiDir_Up, 0.4f, nullptr, &toolsBottom);
        DockBuilder::DockWindow("Tools A", tools);
        DockBuilder::DockWindow("Tools B", toolsBottom);
        DockBuilder::DockWindow("Tools C", toolsBottom);
        DockBuilder::Finish(tools);
    };
    first->Frames(3, scene.Body());
    const float bar = DockHost::Get().Metrics().splitterSize;
    const float leftWidth = DockHost::Get().NodeRect(left)->GetWidth();
    first->Drag(ImVec2(leftWidth + bar * 0.5f, 300.0f), ImVec2(leftWidth + 77.0f, 300.0f), scene.Body());
    const ImVec2 assetsTab = DockHost::Get().TabRect("Assets")->GetCenter();
    first->Click(assetsTab.x, assetsTab.y, scene.Body());
    first->Frames(2, scene.Body());
    const auto before = placements(*first, scene);
    const std::string ini = ImGui::SaveIniSettingsToMemory();
    first.reset();

    ImGuiHeadless second(1280.0f, 800.0f);
    DockHost::Get();
    LogCapture log;
    ImGui::LoadIniSettingsFromMemory(ini.c_str(), ini.size());
    // What the host wrote reads back without a complaint, blank lines included.
    EXPECT_FALSE(log.Contains("Ignoring a malformed line", spdlog::level::warn));
    DockScene restarted(Titles);
    second.Frames(3, restarted.Body());
    const auto after = placements(second, restarted);

    EXPECT_TRUE(before.at("Assets").drawn);
    EXPECT_FALSE(before.at("Hierarchy").drawn);
    EXPECT_NE(before.at("Tools A").node, before.at("Tools B").node);
    for (const auto& title : Titles) {
        SCOPED_TRACE(title);
        EXPECT_EQ(after.at(title).node, before.at(title).node);
        EXPECT_EQ(after.at(title).drawn, before.at(title).drawn);
        ExpectSameRect(after.at(title).rect, before.at(title).rect);
    }
}

TEST(DockSettingsTest, BrokenLinesAndTreesAreReportedAndLeftOutTheRestLoads)
{
    ImGuiHeadless gui(1280.0f, 800.0f);
    DockHost::Get();
    LogCapture log;
    const std::string ini = "[Dock][Layout]\n"
                            "Node=0x00000010 Parent=0x00000000 Slot=0 Pos=100,120 Size=400,300 Selected=0x0\n"
                            "Window=0x00000010 Good\n"
                            "Node=0x00000020 Parent=0x00000000 Slot=0 Split=X Ratio=0.5 Pos=600,100 Size=400,300\n"
                            "Node=0x00000021 Parent=0x00000020 Slot=0\n"
                            "Window=0x00000021 Orphan\n"
                            "Node=0x00000030 Parent=0x000000FF Slot=1\n"
                            "Node=0x00000040 Ratio=nan\n"
                            "Node=zzz\n"
                            "Ratio\n"
                            "Window=0x00000099 Nowhere\n"
                            // A saved layout file ends in a blank line: not a malformed one.
                            "\n";
    ImGui::LoadIniSettingsFromMemory(ini.c_str(), ini.size());
    DockScene scene({"Good", "Orphan", "Nowhere"});
    gui.Frames(3, scene.Body());

    DockHost& host = DockHost::Get();
    EXPECT_EQ(host.WindowNode("Good"), 0x10u);
    EXPECT_EQ(host.WindowNode("Orphan"), 0u);
    EXPECT_EQ(host.WindowNode("Nowhere"), 0u);
    EXPECT_EQ(DockBuilder::GetNode(0x20), nullptr);
    EXPECT_TRUE(scene.drawn["Good"] && scene.drawn["Orphan"] && scene.drawn["Nowhere"]);
    ExpectRect(gui.FindWindow("Good")->Rect(), 100.0f, 120.0f + host.Metrics().tabStripHeight, 500.0f, 420.0f);
    EXPECT_EQ(log.Count("Ignoring a malformed line in the dock layout", spdlog::level::warn), 3u);
    EXPECT_TRUE(log.Contains("0x00000020 is incomplete", spdlog::level::warn));
    EXPECT_TRUE(log.Contains("0x00000030 has no valid place", spdlog::level::warn));
}

// The host lives and dies with its GUI context, as the user interface does at a restart.
TEST(DockSettingsTest, ANewContextStartsWithAFreshHost)
{
    auto first = std::make_unique<ImGuiHeadless>();
    const ImGuiID node = DockBuilder::AddNode(0);
    DockBuilder::DockWindow("Console", node);
    ASSERT_NE(DockHost::Get().WindowNode("Console"), 0u);
    first.reset();

    ImGuiHeadless second;
    EXPECT_EQ(DockBuilder::GetNode(node), nullptr);
    EXPECT_EQ(DockHost::Get().WindowNode("Console"), 0u);
    EXPECT_TRUE(DockHost::Get().Layout().Roots().empty());
}
