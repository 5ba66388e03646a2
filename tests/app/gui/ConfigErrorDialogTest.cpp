#include "app/gui/ConfigErrorDialog.h"
#include "app/Application.h"
#include "app/FrameScheduler.h"
#include "app/gui/Icons.h"
#include "editor/WelcomeScreen.h"
#include "support/DrawnText.h"
#include "support/GlContext.h"
#include "support/ImGuiHeadless.h"
#include "support/SettingsFolder.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

using Corvantis::GUI::ConfigErrorDialog;

namespace {

class ConfigErrorDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        dialog.Show("100%d.json", "parse error at 5%s: unexpected '}'", [this] { ++recreated; });
        gui.Frames(2, draw);
    }

    ImGuiHeadless gui;
    // Registered before the first draw: the hooks of a title are looked up once.
    DrawnText drawn{ConfigErrorDialog::Title};
    ConfigErrorDialog dialog;
    int recreated = 0;
    std::function<void()> draw = [this] {
        if (dialog.open)
            dialog.Draw();
    };
    const std::string title = ConfigErrorDialog::Title;
};

} // namespace

TEST_F(ConfigErrorDialogTest, ShowsFileAndErrorAsWrittenWithTheErrorInRed)
{
    gui.Frame(draw);
    EXPECT_TRUE(drawn.Contains(ICON_CI_ERROR "Failed to load config file: 100%d.json")) << drawn.Text();
    EXPECT_TRUE(drawn.Contains("parse error at 5%s: unexpected '}'")) << drawn.Text();

    const ImGuiWindow* window = gui.FindWindow(title);
    ASSERT_NE(window, nullptr);
    bool red = false;
    for (const ImDrawVert& vertex : window->DrawList->VtxBuffer)
        red = red || vertex.col == IM_COL32(255, 0, 0, 255);
    EXPECT_TRUE(red);
}

TEST_F(ConfigErrorDialogTest, RecreateRunsTheActionAndCloses)
{
    ASSERT_TRUE(gui.ClickItem(title, "Recreate Config (this may result in lost data)", draw));
    EXPECT_EQ(recreated, 1);
    EXPECT_FALSE(dialog.open);
}

TEST_F(ConfigErrorDialogTest, CancelClosesWithoutRecreating)
{
    ASSERT_TRUE(gui.ClickItem(title, "Cancel", draw));
    EXPECT_EQ(recreated, 0);
    EXPECT_FALSE(dialog.open);
}

TEST_F(ConfigErrorDialogTest, NoRecreateButtonWithoutAnAction)
{
    dialog.Show("settings.json", "broken", nullptr);
    gui.Frames(2, draw);
    EXPECT_FALSE(gui.FindItem(title, "Recreate Config (this may result in lost data)"));
    EXPECT_TRUE(gui.FindItem(title, "Quit Corvantis Engine"));
    EXPECT_TRUE(gui.FindItem(title, "Cancel"));
}

TEST_F(ConfigErrorDialogTest, QuitAsksTheMainWindowToCloseAndStaysOpen)
{
    GlContext gl;
    ASSERT_TRUE(gl.Ok()) << gl.Error();
    Application::Get().window = gl.Window();
    ASSERT_FALSE(glfwWindowShouldClose(gl.Window()));

    ASSERT_TRUE(gui.ClickItem(title, "Quit Corvantis Engine", draw));
    EXPECT_TRUE(glfwWindowShouldClose(gl.Window()));
    EXPECT_TRUE(dialog.open);
    EXPECT_EQ(recreated, 0);
    Application::Get().window = nullptr;
}

// A project that fails to open from the welcome screen (a modal) reports at once:
// the dialog is stacked on the welcome screen instead of waiting for it to close,
// takes the clicks, and the welcome screen is back once it is dismissed. Waiting
// to be stacked, it asks for the frame it appears in, and nothing once shown there,
// so an editor showing both comes to rest.
TEST(ConfigErrorDialogOverModals, ShowsAtOnceOverTheWelcomeScreen)
{
    SettingsFolder settings;
    ImGuiHeadless gui;
    Corvantis::GUI::WelcomeScreen welcome(true);
    ConfigErrorDialog dialog;
    Corvantis::FrameScheduler& scheduler = Corvantis::FrameScheduler::Get();
    // As the window manager draws them: the welcome screen first.
    const auto frame = [&] {
        scheduler.BeginFrame(0.0);
        if (welcome.open)
            welcome.Draw();
        if (dialog.open)
            dialog.Draw();
    };
    gui.Frames(3, frame);
    ASSERT_EQ(ImGui::GetTopMostPopupModal(), gui.FindWindow(Corvantis::GUI::WelcomeScreen::Title));
    ASSERT_FALSE(scheduler.FrameDue(0.0));

    dialog.Show("project.corvantis", "[json.exception.parse_error.101] unexpected end of input", nullptr);
    gui.Frames(1, frame);
    EXPECT_TRUE(scheduler.FrameDue(0.0)) << "the frame the dialog appears in";
    // One to appear, one to settle its size.
    gui.Frames(3, frame);
    const ImGuiWindow* shown = gui.FindWindow(ConfigErrorDialog::Title);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->Active);
    EXPECT_EQ(ImGui::GetTopMostPopupModal(), shown);
    EXPECT_TRUE(welcome.open);
    gui.Frames(1, frame);
    EXPECT_FALSE(scheduler.FrameDue(0.0)) << "the dialog shown on the welcome screen asks for frames";

    ASSERT_TRUE(gui.ClickItem(ConfigErrorDialog::Title, "Cancel", frame));
    EXPECT_FALSE(dialog.open);
    gui.Frames(2, frame);
    EXPECT_TRUE(welcome.open);
    EXPECT_EQ(ImGui::GetTopMostPopupModal(), gui.FindWindow(Corvantis::GUI::WelcomeScreen::Title));

    // A second failure shows the same way.
    dialog.Show("project.corvantis", "still broken", nullptr);
    gui.Frames(4, frame);
    EXPECT_EQ(ImGui::GetTopMostPopupModal(), gui.FindWindow(ConfigErrorDialog::Title));
}
