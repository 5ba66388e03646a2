/*
 * Checks the dock layout shipped for first start, both against what DefaultLayout::Build produces
 * and against what the editor shows with it. The first test builds the layout in a headless ImGui
 * context and compares the saved ini text with the file in the source tree; it rewrites that file
 * when CORVANTIS_WRITE_DEFAULT_LAYOUT is 1. The second test loads that file into a fresh settings
 * folder and draws editor frames through editorFrame. It then checks where the views, logs and
 * project browser land, and that no shown window floats outside a dock node or overlaps another.
 */
#include "editor/DefaultLayout.h"
#include "app/Application.h"
#include "app/gui/GuiManager.h"
#include "app/gui/dock/DockHost.h"
#include "editor/EditorUI.h"
#include "editor/EditorViews.h"
#include "editor/Log.h"
#include "editor/ProjectBrowser.h"
#include "support/ImGuiHeadless.h"
#include "support/SettingsFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;
using Corvantis::GUI::DockHost;

namespace {

// Resolved from the source tree, not the build output, so the write mode updates the file in the
// sources.
const fs::path ShippedLayout = fs::path(CORVANTIS_SOURCE_DIR) / DefaultLayout::ShippedFile;

// One editor frame as the frame loop draws it, without the GL views.
void editorFrame()
{
    // The same "MainDockSpace" ID the builder test passes to Build, so the loaded layout's nodes
    // attach to this dock space.
    DockHost::Get().DockSpaceOverViewport(ImGui::GetID("MainDockSpace"),
                                          Corvantis::GUI::DockNodeFlags_PassthruCentralNode);
    Application::Get().editorUI->Draw();
}

bool overlap(const ImRect& a, const ImRect& b)
{
    // Each edge is shrunk by half a pixel, so windows that share an edge, or meet with rounding,
    // do not count as overlapping.
    return a.Min.x < b.Max.x - 0.5f && b.Min.x < a.Max.x - 0.5f && a.Min.y < b.Max.y - 0.5f && b.Min.y < a.Max.y - 0.5f;
}

} // namespace

// Run with CORVANTIS_WRITE_DEFAULT_LAYOUT=1 (scripts/make-default-layout.sh) after
// changing DefaultLayout::Build, to write the shipped file anew.
TEST(DefaultLayout, ShippedFileIsWhatTheBuilderMakes)
{
    ImGuiHeadless gui(1280.0f, 720.0f);
    // Called before the first frame, so the dock host exists when Build runs inside it.
    DockHost::Get();
    gui.Frame([] { DefaultLayout::Build(ImGui::GetID("MainDockSpace")); });
    const std::string built = ImGui::SaveIniSettingsToMemory();
    // A real layout holds at least one window entry with a hex ID; this keeps the test from
    // comparing two empty texts.
    ASSERT_NE(built.find("Window=0x"), std::string::npos) << built;

    // Only a value starting with '1' enables writing. The comparison below still runs, and passes
    // on the write run.
    if (const char* write = std::getenv("CORVANTIS_WRITE_DEFAULT_LAYOUT"); write != nullptr && *write == '1')
        TempDir::WriteFile(ShippedLayout, built);
    EXPECT_EQ(TempDir::ReadFile(ShippedLayout), built)
        << "res/config/Default.ini is stale: run scripts/make-default-layout.sh";
}

TEST(DefaultLayout, FirstStartShowsEveryWindowDockedAndNoneOverAnother)
{
    SettingsFolder settings;
    GuiManager::Get().welcomeScreen.open = false;
    ImGuiHeadless gui(1280.0f, 720.0f);
    DockHost::Get();
    const std::string shipped = TempDir::ReadFile(ShippedLayout);
    ImGui::LoadIniSettingsFromMemory(shipped.c_str(), shipped.size());
    gui.Frames(4, editorFrame);

    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    // The viewport's work area leaves out space taken by main menu bars; it is the region the
    // docked windows must fill.
    const ImRect workArea(
        viewport->WorkPos,
        ImVec2(viewport->WorkPos.x + viewport->WorkSize.x, viewport->WorkPos.y + viewport->WorkSize.y));
    const ImGuiWindow* views = gui.FindWindow(EditorViewsTitle);
    const ImGuiWindow* logs = gui.FindWindow(Corvantis::GUI::Log::EngineLogTitle);
    ASSERT_TRUE(views != nullptr && views->Active);
    ASSERT_TRUE(logs != nullptr && logs->Active);
    // The views take the middle, the logs the bottom, with the project browser as
    // a tab beside them.
    EXPECT_NE(DockHost::Get().WindowNode(EditorViewsTitle), 0u);
    EXPECT_EQ(DockHost::Get().WindowNode(Corvantis::GUI::Log::GameLogTitle),
              DockHost::Get().WindowNode(Corvantis::GUI::Log::EngineLogTitle));
    EXPECT_EQ(DockHost::Get().WindowNode(Corvantis::GUI::ProjectBrowser::Title),
              DockHost::Get().WindowNode(Corvantis::GUI::Log::EngineLogTitle));
    // The views take more than 40% of the work area and sit above the logs, which reach the bottom
    // to within a pixel.
    EXPECT_GT(views->Rect().GetArea(), 0.4f * workArea.GetArea());
    EXPECT_LT(views->Rect().Max.y, logs->Rect().Min.y);
    EXPECT_NEAR(logs->Rect().Max.y, workArea.Max.y, 1.0f);

    // Every window shown is docked inside the work area; none floats over another.
    std::vector<const ImGuiWindow*> shown;
    for (const ImGuiWindow* window : gui.Context()->Windows) {
        // Only top-level windows that are drawn are counted. Child windows, tooltips, popups,
        // windows flagged with a menu bar, ImGui's own Debug window and ##-named windows are
        // skipped.
        if (!window->Active || window->Hidden || window->ParentWindow != nullptr ||
            (window->Flags & (ImGuiWindowFlags_Tooltip | ImGuiWindowFlags_Popup | ImGuiWindowFlags_MenuBar)) != 0 ||
            std::string_view(window->Name).starts_with("Debug##") || std::string_view(window->Name).starts_with("##"))
            continue;
        EXPECT_NE(DockHost::Get().WindowNode(window->Name), 0u) << window->Name << " floats";
        EXPECT_TRUE(workArea.Contains(window->Rect())) << window->Name;
        shown.push_back(window);
    }
    // At least two windows, so the pairwise overlap check below compares something.
    EXPECT_GE(shown.size(), 2u);
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(overlap(shown[i]->Rect(), shown[j]->Rect())) << shown[i]->Name << " / " << shown[j]->Name;
}
