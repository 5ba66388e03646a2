#include "app/Application.h"
#include "app/Utils.h"
#include "app/gui/dock/DockHost.h"
#include "support/ImGuiHeadless.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

using Corvantis::GUI::DockHost;

TEST(Application, DefaultSceneIsActiveAndCameraIsBuilt)
{
    Application& application = Application::Get();
    application.CreateDefaultScene();
    const auto active = application.sceneManager.GetActiveScene();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->GetName(), "Default");
    EXPECT_TRUE(Utils::IsUUID(active->GetUUID()));
    ASSERT_NE(application.camera, nullptr);
    EXPECT_EQ(application.camera->GetZoom(), 0.01f);
    EXPECT_EQ(application.camera->viewportWidth, 1920.0f);
    EXPECT_EQ(application.camera->viewportHeight, 1080.0f);
}

// Layout files are read by the editor itself: an empty file (which the GUI
// library's own reader reads past), a FIFO or a folder loads nothing and never
// blocks; a layout file loads as written.
TEST(Application, LayoutFilesLoadOnlyWhenTheyAreRegularAndHoldSomething)
{
    TempDir folder;
    TempDir::WriteFile(folder / "empty.ini", "");
    ASSERT_EQ(mkfifo((folder / "fifo.ini").c_str(), 0600), 0);
    std::filesystem::create_directory(folder / "folder.ini");
    for (const char* name : {"empty.ini", "fifo.ini", "folder.ini", "missing.ini"}) {
        SCOPED_TRACE(name);
        ImGuiHeadless gui;
        DockHost::Get();
        LogCapture log;
        Application::LoadLayoutFile((folder / name).string());
        gui.Frames(2, [] {});
        EXPECT_TRUE(DockHost::Get().Layout().Roots().empty());
        EXPECT_EQ(log.Contains("not loaded", LogCapture::Warning),
                  std::string(name) == "fifo.ini" || std::string(name) == "folder.ini");
    }

    TempDir::WriteFile(folder / "layout.ini",
                       "[Dock][Layout]\n"
                       "Node=0x00000010 Parent=0x00000000 Slot=0 Pos=10,20 Size=300,200\n"
                       "Window=0x00000010 Console\n");
    ImGuiHeadless gui;
    DockHost::Get();
    Application::LoadLayoutFile((folder / "layout.ini").string());
    EXPECT_EQ(DockHost::Get().WindowNode("Console"), 0x10u);
}
