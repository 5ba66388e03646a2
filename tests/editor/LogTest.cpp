/*
 * Drives the editor's log window in a headless GUI and checks what it draws: line colours by
 * level, text shown exactly as logged, bytes that are not UTF-8, a view that follows new lines,
 * and closing. A fixture logger writes through a GuiLogSink that is set on the Application. Each
 * test logs lines, draws the window for a few frames, and then inspects the vertices and text of
 * the window's scrolling child.
 */
#include "editor/Log.h"
#include "app/Application.h"
#include "app/GuiLogSink.h"
#include "support/DrawnText.h"
#include "support/ImGuiHeadless.h"

#include <gtest/gtest.h>
#include <spdlog/logger.h>

#include <memory>
#include <string>
#include <vector>

using Corvantis::GUI::Log;

namespace {

class LogWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        // "%v" keeps only the message text, so drawn lines compare equal to what was logged. The
        // trace level lets trace and debug lines through for the colour test.
        sink->set_pattern("%v");
        logger->set_level(spdlog::level::trace);
        Application::Get().guiLogSink = sink;
    }
    // The Application is shared by every test in the process, so the sink is dropped here to leave
    // none set for later tests.
    void TearDown() override { Application::Get().guiLogSink.reset(); }

    // ImGui names a child window after its parent as well, so the scrolling region is found by
    // substring. It is null until the window has been drawn.
    ImGuiWindow* region() const
    {
        for (ImGuiWindow* window : gui.Context()->Windows)
            if (std::string(window->Name).find("CommandLineScrollingRegion") != std::string::npos)
                return window;
        return nullptr;
    }

    // The text colours of the region's glyphs, top to bottom, repeats merged.
    std::vector<ImU32> lineColours() const
    {
        std::vector<ImU32> colours;
        // Each glyph is four vertices of one colour, so merging runs turns a line into one entry,
        // and neighbouring lines of the same colour into one entry too.
        for (const ImDrawVert& vertex : region()->DrawList->VtxBuffer)
            if (colours.empty() || colours.back() != vertex.col)
                colours.push_back(vertex.col);
        return colours;
    }

    void addLines(int first, int count)
    {
        for (int i = first; i < first + count; ++i)
            logger->info("line {}", i);
    }

    ImGuiHeadless gui;
    DrawnText drawn{Log::EngineLogTitle};
    // Declared before the logger, which is built on it, because members are initialised in
    // declaration order.
    std::shared_ptr<GuiLogSink> sink = std::make_shared<GuiLogSink>();
    std::shared_ptr<spdlog::logger> logger = std::make_shared<spdlog::logger>("test", sink);
    Log log{true};
    // The fixed position and the 600 by 300 size put the mouse coordinates used in the tests on
    // known parts of the window.
    std::function<void()> draw = [this] {
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(600.0f, 300.0f));
        log.Draw();
    };
};

ImU32 colourOf(int level) { return ImGui::ColorConvertFloat4ToU32(*Log::LevelColour(level)); }

} // namespace

TEST_F(LogWindowTest, LinesAreColouredByLevelAndShownAsWritten)
{
    logger->trace("trace line");
    logger->debug("debug line");
    // With no arguments the logger passes the text through unformatted, so these sequences check
    // that the window does not format the text either.
    logger->info("info line with %d and {}");
    logger->warn("warning line");
    logger->error("error line %s");
    logger->critical("critical line");
    gui.Frames(3, draw);

    EXPECT_TRUE(drawn.Contains("info line with %d and {}")) << drawn.Text();
    EXPECT_TRUE(drawn.Contains("error line %s")) << drawn.Text();
    const ImU32 white = IM_COL32_WHITE;
    // Six lines give five entries: trace and info are drawn white, and critical merges into
    // error's colour.
    EXPECT_EQ(lineColours(), (std::vector<ImU32>{white, colourOf(1), white, colourOf(3), colourOf(4)}));

    // "Colored Text" off in the options popup: every line in the default colour.
    ASSERT_TRUE(gui.ClickItem(Log::EngineLogTitle, "Options", draw));
    gui.Frame(draw);
    // The options popup is the one active popup window, and its name is needed to click inside it.
    const ImGuiWindow* popup = nullptr;
    for (const ImGuiWindow* window : gui.Context()->Windows)
        if ((window->Flags & ImGuiWindowFlags_Popup) && window->Active)
            popup = window;
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(gui.ClickItem(popup->Name, "Colored Text", draw));
    EXPECT_FALSE(log.coloredText);
    // The switch shows from the next drawn frame.
    gui.Frame(draw);
    EXPECT_EQ(lineColours(), std::vector<ImU32>{white});
}

// The GUI library would take the bytes after a stray one as part of its
// character: "caf\xE9/assets" drew as "caf?ssets".
TEST_F(LogWindowTest, BytesThatAreNotUtf8ShowAsReplacementCharactersWithEveryOtherCharacter)
{
    logger->info("Loading model /home/caf\xE9/assets/ship.obj");
    gui.Frames(3, draw);
    // The vertex check below counts glyphs: its 40-byte reference string has 38 characters besides
    // the spaces, so 152 vertices are expected.
    EXPECT_TRUE(drawn.Contains("Loading model /home/caf\xEF\xBF\xBD/assets/ship.obj")) << drawn.Text();
    // A glyph of four corners for each character but the two spaces.
    EXPECT_EQ(region()->DrawList->VtxBuffer.Size,
              4 * (static_cast<int>(std::string("Loading model /home/caf?/assets/ship.obj").size()) - 2));

    logger->warn("\xFF\xFE at the start, cut short at the end \xF0\x9F\x98");
    gui.Frames(3, draw);
    EXPECT_TRUE(drawn.Contains("\xEF\xBF\xBD\xEF\xBF\xBD at the start, cut short at the end \xEF\xBF\xBD"))
        << drawn.Text();
}

TEST_F(LogWindowTest, ScrollingUpStopsFollowingUntilTickedAgain)
{
    addLines(0, 200);
    // 200 lines overflow the 300-pixel region, and these frames let the view settle at the bottom.
    gui.Frames(4, draw);
    ImGuiWindow* scroll = region();
    ASSERT_GT(scroll->ScrollMax.y, 0.0f);
    EXPECT_EQ(scroll->Scroll.y, scroll->ScrollMax.y);

    // Left of the game log, which opens over the engine log's right part.
    gui.MoveMouse(30.0f, 150.0f);
    // A positive wheel value scrolls up, which must turn autoScroll off.
    ImGui::GetIO().MouseWheel = 1.0f;
    gui.Frames(2, draw);
    EXPECT_FALSE(log.autoScroll);
    const float held = scroll->Scroll.y;
    EXPECT_LT(held, scroll->ScrollMax.y);

    // New lines added while the view is not following must not move it.
    addLines(200, 50);
    gui.Frames(3, draw);
    EXPECT_EQ(scroll->Scroll.y, held);

    log.autoScroll = true;
    gui.Frames(3, draw);
    EXPECT_TRUE(log.autoScroll);
    EXPECT_EQ(scroll->Scroll.y, scroll->ScrollMax.y);
}

TEST_F(LogWindowTest, ClosingTheGameLogClosesBoth)
{
    gui.Frames(2, draw);
    // "#CLOSE" is the close button ImGui gives a window; clicking it on the game log must clear
    // log.open.
    ASSERT_TRUE(gui.ClickItem(Log::GameLogTitle, "#CLOSE", draw));
    EXPECT_FALSE(log.open);
}
