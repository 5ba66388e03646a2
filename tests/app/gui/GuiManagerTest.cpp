#include "app/gui/GuiManager.h"
#include "app/Application.h"
#include "app/gui/MsgBox.h"
#include "scene/project/Project.h"
#include "support/FreshProcess.h"
#include "support/ImGuiHeadless.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Corvantis::GUI::CustomDialog;
using Corvantis::GUI::DialogEntry;
using Corvantis::GUI::MsgBox;

namespace {

// A dialog that records its draws and, while open, answers at once.
class ProbeDialog : public CustomDialog {
public:
    ProbeDialog(std::string title, std::vector<std::string>* trace) : title(std::move(title)), trace(trace) {}
    std::string GetTitle() override { return title; }
    void Draw() override
    {
        trace->push_back(title + (open ? " open" : " closed"));
        if (!open)
            return;
        open = false;
        answer(true, nullptr);
        // Still owned, and still reached through its entry, after the callback.
        if (aliveAfterAnswer != nullptr)
            *aliveAfterAnswer = !self.expired() && entry != nullptr && entry->dialog.get() == this;
    }
    std::string title;
    std::vector<std::string>* trace;
    std::weak_ptr<ProbeDialog> self;
    bool* aliveAfterAnswer = nullptr;
};

std::vector<std::string> titles(const std::vector<DialogEntry>& entries)
{
    std::vector<std::string> result;
    for (const DialogEntry& entry : entries)
        result.push_back(entry.title);
    return result;
}

// The window manager lives for the whole process: a test leaves its queued
// dialogs (whose callbacks may point into the test) and window flags behind it
// as it found them.
class GuiManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        for (const auto* window : manager.windows)
            open.push_back(window->open);
    }
    void TearDown() override
    {
        manager.dialogs.clear();
        manager.fileDialogs.clear();
        for (std::size_t i = 0; i < open.size(); ++i)
            manager.windows[i]->open = open[i];
        manager.showDemoWindow = false;
    }

    GuiManager& manager = GuiManager::Get();
    std::vector<bool> open;
};

} // namespace

TEST(GuiManager, OwnsElevenWindowsInOrderWithTheirInitialState)
{
    // The window manager is made once per process, with the state asked for here.
    RunInFreshProcess([] {
        GuiManager& manager = GuiManager::Get();
        ASSERT_EQ(manager.windows.size(), 11u);
        EXPECT_EQ(manager.windows[0], &manager.welcomeScreen);
        EXPECT_EQ(manager.windows[3], &manager.log);
        EXPECT_EQ(manager.windows[10], &manager.configErrorDialog);
        std::vector<bool> open;
        for (const auto* window : manager.windows)
            open.push_back(window->open);
        // The welcome screen follows "showWelcomeScreen" (on by default); log and browser start open.
        EXPECT_EQ(open, (std::vector<bool>{true, false, false, true, false, false, false, true, false, false, false}));
        EXPECT_TRUE(manager.log.coloredText && manager.log.autoScroll);
    });
}

TEST_F(GuiManagerTest, SameTitleKeepsTheDialogOrReplacesItAtTheEnd)
{
    std::vector<std::string> trace;
    auto first = std::make_shared<ProbeDialog>("A", &trace);
    auto other = std::make_shared<ProbeDialog>("B", &trace);
    auto second = std::make_shared<ProbeDialog>("A", &trace);
    std::string answeredBy;
    manager.AddDialog(
        first, [&](bool, void*) { answeredBy = "first"; }, false, 32, ImVec2(800, 500));
    manager.AddDialog(other, nullptr, false, 32, ImVec2(800, 500));

    // Not replaced: the first object stays, with the second callback.
    const DialogEntry kept = manager.AddDialog(second, [&](bool, void*) { answeredBy = "second"; }, false, 0, {});
    EXPECT_EQ(kept.dialog, first);
    EXPECT_EQ(kept.flags, 32);
    EXPECT_EQ(titles(manager.dialogs), (std::vector<std::string>{"A", "B"}));
    manager.OpenDialog("A");
    manager.OpenDialog("missing");
    ImGuiHeadless gui;
    gui.Frame([&] { manager.Draw(); });
    EXPECT_EQ(answeredBy, "second");
    EXPECT_FALSE(second->open);
    // Closed dialogs are still asked to draw, in queue order.
    EXPECT_EQ(trace, (std::vector<std::string>{"A open", "B closed"}));

    // Replaced: one entry of that title, now at the end.
    const DialogEntry replaced = manager.AddDialog(second, nullptr, true, 0, ImVec2(1, 2));
    EXPECT_EQ(replaced.dialog, second);
    EXPECT_EQ(titles(manager.dialogs), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(manager.dialogs.back().minSize.y, 2.0f);
}

TEST_F(GuiManagerTest, CallbackReplacingItsOwnDialogDuringThePass)
{
    manager.welcomeScreen.open = false;
    std::vector<std::string> trace;
    auto probe = std::make_shared<ProbeDialog>("Confirm", &trace);
    probe->self = probe;
    bool aliveAfterAnswer = false;
    probe->aliveAfterAnswer = &aliveAfterAnswer;
    std::weak_ptr<ProbeDialog> weak = probe;
    int followUps = 0;
    manager.AddDialog(std::move(probe),
                      [&](bool, void*) {
                          // Replaces the running dialog (same title) and queues one more.
                          MsgBox::ShowMsgBox("Confirm", "Really?", MsgBox::YesNo,
                                             [&](MsgBox::Result*) { ++followUps; });
                          MsgBox::ShowMsgBox("Later", "After that", MsgBox::Ok, nullptr);
                      },
                      false, 32, {});
    manager.OpenDialog("Confirm");

    ImGuiHeadless gui;
    const auto draw = [&] { manager.Draw(); };
    gui.Frame(draw);
    ASSERT_FALSE(trace.empty());
    EXPECT_TRUE(aliveAfterAnswer);
    EXPECT_TRUE(weak.expired()) << "the replaced dialog is released once the pass is over";
    EXPECT_EQ(titles(manager.dialogs), (std::vector<std::string>{"Confirm", "Later"}));

    gui.Frames(2, draw);
    ASSERT_TRUE(gui.ClickItem("Confirm", "Yes", draw));
    EXPECT_EQ(followUps, 1);
    gui.Frames(2, draw);
    EXPECT_TRUE(gui.FindItem("Later", "OK")) << "the queued box shows once the first is answered";
}

TEST_F(GuiManagerTest, FileDialogRegistrationsAndConfig)
{
    int calledBy = 0;
    manager.OpenFileDialog(
        "Key", [&](bool, void*) { calledBy = 1; }, 32, ImVec2(800, 500));
    const DialogEntry again = manager.OpenFileDialog("Key", [&](bool, void*) { calledBy = 2; }, 0, {});
    manager.OpenFileDialog("Other", nullptr, 0, {});
    EXPECT_EQ(titles(manager.fileDialogs), (std::vector<std::string>{"Key", "Other"}));
    EXPECT_EQ(again.flags, 32);
    EXPECT_EQ(again.minSize.x, 800.0f);
    again.callback(true, nullptr);
    EXPECT_EQ(calledBy, 2);

    const auto given = manager.MakeFileDialogConfig("/some/folder", 512);
    EXPECT_EQ(given.path, "/some/folder");
    EXPECT_EQ(given.flags, 512);
    EXPECT_TRUE(manager.MakeFileDialogConfig("", 0).path.empty()) << "no project is open";

    const TempDir folder;
    Application::Get().SetProject(std::make_shared<Corvantis::Project::Project>("Game", folder / "project.corvantis"));
    EXPECT_EQ(manager.MakeFileDialogConfig("", 512).path, folder.Path().string());
    EXPECT_EQ(manager.MakeFileDialogConfig("/given", 512).path, "/given");
    Application::Get().SetProject(nullptr);
}

TEST(GuiManager, StartsWithTheWelcomeScreenOverTheOpenWindows)
{
    // The window manager is made once per process, with the state asked for here.
    RunInFreshProcess([] {
        GuiManager& manager = GuiManager::Get();
        ImGuiHeadless gui;
        gui.Frames(3, [&] { manager.Draw(); });
        for (const char* title : {Corvantis::GUI::WelcomeScreen::Title, Corvantis::GUI::Log::EngineLogTitle,
                                  Corvantis::GUI::ProjectBrowser::Title}) {
            const ImGuiWindow* window = gui.FindWindow(title);
            ASSERT_NE(window, nullptr) << title;
            EXPECT_TRUE(window->Active) << title;
        }
        EXPECT_EQ(ImGui::GetTopMostPopupModal(), gui.FindWindow(Corvantis::GUI::WelcomeScreen::Title));
    });
}

TEST_F(GuiManagerTest, WindowPassDrawsOpenWindowsOnly)
{
    manager.welcomeScreen.open = false;
    manager.log.open = true;
    manager.projectBrowser.open = true;
    ImGuiHeadless gui;
    const auto draw = [&] { manager.Draw(); };
    gui.Frame(draw);
    const auto active = [&](const char* title) {
        const ImGuiWindow* window = gui.FindWindow(title);
        return window != nullptr && window->Active;
    };
    EXPECT_TRUE(active(Corvantis::GUI::Log::EngineLogTitle));
    EXPECT_TRUE(active(Corvantis::GUI::ProjectBrowser::Title));
    EXPECT_FALSE(active(Corvantis::GUI::About::Title));

    manager.log.open = false;
    manager.about.open = true;
    manager.ToggleDemoWindow();
    gui.Frame(draw);
    EXPECT_FALSE(active(Corvantis::GUI::Log::EngineLogTitle));
    EXPECT_FALSE(active(Corvantis::GUI::Log::GameLogTitle));
    EXPECT_TRUE(active(Corvantis::GUI::About::Title));
    EXPECT_TRUE(active("Dear ImGui Demo"));
}
