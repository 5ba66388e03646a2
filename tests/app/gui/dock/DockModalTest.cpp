/*
 * Checks that a modal popup opened from an ordinary window leaves a floating dock node's active
 * tab drawn and its other tab hidden, and that the popup sits above the node in ImGui's window
 * order. The frame lambda builds the floating node on its first run only. It then draws the owner
 * window, which opens the popup on the frame after openModal is set, followed by both docked
 * windows through Window::BeginWindow and EndWindow.
 */
#include "app/gui/Window.h"
#include "app/gui/dock/DockBuilder.h"
#include "app/gui/dock/DockHost.h"
#include "support/ImGuiHeadless.h"

#include <gtest/gtest.h>

#include <algorithm>

using Corvantis::GUI::DockBuilder;
using Corvantis::GUI::DockHost;
using Corvantis::GUI::Window;

namespace {

// Where a window stands in the display order: higher is drawn later, on top.
int displayIndex(const ImGuiWindow* window)
{
    // GImGui->Windows is kept in display order from back to front. std::find returns end for a
    // missing window, which yields the list's size.
    const ImVector<ImGuiWindow*>& windows = GImGui->Windows;
    return static_cast<int>(std::find(windows.begin(), windows.end(), window) - windows.begin());
}

} // namespace

// A modal popup opened while a floating dock node shows two tabs: the node keeps
// its active tab, and the popup stays above the node.
TEST(DockModalTest, AModalLeavesTheTabsOfAFloatingNodeAndStaysAboveThem)
{
    const std::string shown = "Shown Tab";
    const std::string hidden = "Hidden Tab";
    const std::string owner = "Owner";
    ImGuiHeadless gui(1280.0f, 800.0f);
    bool build = true;
    bool openModal = false;
    bool modalShown = false;
    bool shownOpen = true, hiddenOpen = true, ownerOpen = true;
    const auto frame = [&] {
        if (build) {
            const ImGuiID dock = ImGui::GetID("Dock");
            DockBuilder::AddNode(dock);
            DockBuilder::SetNodeSize(dock, ImVec2(1280.0f, 300.0f));
            DockBuilder::SetNodePos(dock, ImVec2(0.0f, 500.0f));
            DockBuilder::DockWindow(shown.c_str(), dock);
            DockBuilder::DockWindow(hidden.c_str(), dock);
            DockBuilder::Finish(dock);
            // Clearing the flag means the node is built on the first frame only.
            build = false;
        }
        // FirstUseEver places the owner window only when it has no position yet, so later frames
        // keep where it is.
        ImGui::SetNextWindowPos(ImVec2(100.0f, 100.0f), ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowSize(ImVec2(400.0f, 300.0f), ImGuiCond_FirstUseEver);
        if (Window::BeginWindow(owner, &ownerOpen)) {
            // OpenPopup is called once and the flag is cleared; BeginPopupModal then keeps
            // returning true on later frames while the popup stays open.
            if (openModal) {
                ImGui::OpenPopup("Question");
                openModal = false;
            }
            modalShown = ImGui::BeginPopupModal("Question", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
            if (modalShown) {
                ImGui::TextUnformatted("Sure?");
                ImGui::EndPopup();
            }
        }
        Window::EndWindow(owner);
        Window::BeginWindow(shown, &shownOpen);
        Window::EndWindow(shown);
        Window::BeginWindow(hidden, &hiddenOpen);
        Window::EndWindow(hidden);
    };
    gui.Frames(3, frame);
    ASSERT_TRUE(gui.FindWindow(shown)->Active);

    openModal = true;
    // Several frames let the popup open and be placed before its state and order are read.
    gui.Frames(4, frame);
    ASSERT_TRUE(modalShown);
    EXPECT_TRUE(gui.FindWindow(shown)->Active);
    const ImGuiWindow* hiddenWindow = gui.FindWindow(hidden);
    EXPECT_TRUE(hiddenWindow == nullptr || !hiddenWindow->Active);
    const ImGuiWindow* modal = ImGui::GetTopMostPopupModal();
    ASSERT_NE(modal, nullptr);
    // A higher index means the window is drawn later, so the popup is drawn on top of the shown
    // tab's window.
    EXPECT_GT(displayIndex(modal), displayIndex(gui.FindWindow(shown)));
}
