#include "DockScene.h"
#include "app/gui/dock/DockBuilder.h"
#include "app/gui/dock/DockHost.h"
#include "support/ImGuiHeadless.h"
#include "support/LogCapture.h"

#include <fmt/format.h>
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

// A tree found broken is dropped whole while trees read after it are kept; none
// of its nodes is looked at once it is gone (a freed parent was walked before).
TEST(DockSettingsTest, ABrokenTreeListedBeforeAGoodOneIsDroppedAlone)
{
    ImGuiHeadless gui(1280.0f, 800.0f);
    DockHost::Get();
    LogCapture log;
    const std::string ini = "[Dock][Layout]\n"
                            "Node=0x00000020 Parent=0x00000000 Slot=0 Split=X Ratio=0.5 Pos=600,100 Size=400,300\n"
                            "Node=0x00000010 Parent=0x00000000 Slot=0 Pos=100,120 Size=400,300 Selected=0x0\n"
                            "Node=0x00000021 Parent=0x00000020 Slot=1\n"
                            "Node=0x00000022 Parent=0x00000021 Slot=0\n"
                            "Window=0x00000010 Good\n"
                            "Window=0x00000021 Orphan\n";
    ImGui::LoadIniSettingsFromMemory(ini.c_str(), ini.size());
    DockScene scene({"Good", "Orphan"});
    gui.Frames(3, scene.Body());

    EXPECT_EQ(DockHost::Get().WindowNode("Good"), 0x10u);
    EXPECT_EQ(DockHost::Get().WindowNode("Orphan"), 0u);
    for (ImGuiID gone : {0x20u, 0x21u, 0x22u})
        EXPECT_EQ(DockBuilder::GetNode(gone), nullptr) << gone;
    EXPECT_EQ(log.Count("0x00000020 is incomplete", spdlog::level::warn), 1u);
}

// A chain of splits far deeper than any layout: refused in one pass over its
// nodes, without walking down it (the walks recurse), and the rest loads.
TEST(DockSettingsTest, ATreeDeeperThanTheLimitIsRefusedAndTheRestLoads)
{
    ImGuiHeadless gui(1280.0f, 800.0f);
    DockHost::Get();
    LogCapture log;
    constexpr unsigned Depth = 400000;
    std::string ini = "[Dock][Layout]\n"
                      "Node=0x00000010 Parent=0x00000000 Slot=0 Pos=100,120 Size=400,300\n"
                      "Window=0x00000010 Good\n"
                      "Node=0x01000000 Parent=0x00000000 Slot=0 Split=Y Pos=600,100 Size=400,300\n";
    for (unsigned i = 1; i <= Depth; ++i) {
        const unsigned parent = 0x01000000u + i - 1;
        ini += fmt::format("Node=0x{:08X} Parent=0x{:08X} Slot=0 Split=Y\n", 0x01000000u + i, parent);
        ini += fmt::format("Node=0x{:08X} Parent=0x{:08X} Slot=1\n", 0x02000000u + i, parent);
    }
    ini += fmt::format("Window=0x{:08X} Deep\n", 0x02000000u + Depth);
    ImGui::LoadIniSettingsFromMemory(ini.c_str(), ini.size());
    DockScene scene({"Good", "Deep"});
    gui.Frames(3, scene.Body());

    EXPECT_EQ(DockHost::Get().WindowNode("Good"), 0x10u);
    EXPECT_EQ(DockHost::Get().WindowNode("Deep"), 0u);
    EXPECT_EQ(DockBuilder::GetNode(0x01000000u), nullptr);
    EXPECT_EQ(DockHost::Get().Layout().Roots().size(), 2u); // "Good" and the main dock space
    EXPECT_TRUE(log.Contains("0x01000000 is deeper than 256 levels and is left out", spdlog::level::warn));
    EXPECT_LT(log.Lines().size(), 20u);
}

// Positions and sizes are kept to the range the GUI library keeps for its own
// windows; a line beyond it is refused like any malformed line, and the frames
// that follow stay within what the library can draw.
TEST(DockSettingsTest, PositionsAndSizesBeyondTheLibrarysRangeAreRefused)
{
    const struct {
        const char* placement;
        bool accepted;
    } cases[] = {
        {"Pos=100,120 Size=400,300", true}, {"Pos=-32768,32767 Size=32767,0", true},
        {"Pos=3e38,0 Size=400,300", false}, {"Pos=0,-1e30 Size=400,300", false},
        {"Pos=0,0 Size=3.4e38,300", false}, {"Pos=0,0 Size=400,40000", false},
        {"Pos=0,0 Size=-1,300", false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.placement);
        ImGuiHeadless gui(1280.0f, 800.0f);
        DockHost::Get();
        LogCapture log;
        const std::string ini = std::string("[Dock][Layout]\nNode=0x00000010 Parent=0x00000000 Slot=0 ") +
            test.placement + "\nWindow=0x00000010 Tools\n";
        ImGui::LoadIniSettingsFromMemory(ini.c_str(), ini.size());
        DockScene scene({"Tools"});
        gui.Frames(3, scene.Body());
        EXPECT_EQ(DockHost::Get().WindowNode("Tools") == 0x10u, test.accepted);
        EXPECT_EQ(log.Contains("Ignoring a malformed line in the dock layout", spdlog::level::warn), !test.accepted);
    }
}

// A damaged file cannot flood the log: the first problems are listed, the rest counted.
TEST(DockSettingsTest, ManyBadLinesAreListedUpToALimitAndCounted)
{
    ImGuiHeadless gui;
    DockHost::Get();
    LogCapture log;
    std::string ini = "[Dock][Layout]\n";
    for (int i = 0; i < 1000; ++i)
        ini += "Node=zzz\n";
    ImGui::LoadIniSettingsFromMemory(ini.c_str(), ini.size());
    EXPECT_EQ(log.Count("Ignoring a malformed line in the dock layout", spdlog::level::warn), 16u);
    EXPECT_TRUE(log.Contains("984 more problems were not listed", spdlog::level::warn));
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

// A layout read back holds a leaf whose window is closed now: the frames after the
// load lay the panes out as they settle from the very first, once the owner says
// which windows it leaves out (as the editor does for a closed inspector).
TEST(DockSettingsTest, AClosedWindowsLeafGivesItsRoomAwayInTheFirstFrameAfterALoad)
{
    const std::vector<std::string> titles = {"Hierarchy", "Assets", "Inspector", "Palette"};
    std::string ini;
    {
        ImGuiHeadless first(1280.0f, 800.0f);
        DockHost::Get();
        DockScene scene(titles);
        scene.build = [&] {
            const ThreePanes panes = BuildThreePanes(scene.mainId);
            DockBuilder::DockWindow("Palette", panes.centre);
        };
        first.Frames(3, scene.Body());
        ini = ImGui::SaveIniSettingsToMemory();
    }

    ImGuiHeadless second(1280.0f, 800.0f);
    DockHost::Get();
    ImGui::LoadIniSettingsFromMemory(ini.c_str(), ini.size());
    DockScene restarted(titles);
    restarted.open["Inspector"] = false;
    restarted.skipClosed = true;
    second.Frame(restarted.Body());
    ASSERT_TRUE(restarted.drawn["Palette"]);
    const ImRect firstFrame = second.FindWindow("Palette")->Rect();
    second.Frames(3, restarted.Body());
    const ImRect settled = second.FindWindow("Palette")->Rect();
    // The inspector's room went to the palette beside it.
    EXPECT_FLOAT_EQ(settled.Max.x, 1280.0f);
    ExpectSameRect(firstFrame, settled);
}
