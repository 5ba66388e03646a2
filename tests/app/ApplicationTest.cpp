#include "app/Application.h"
#include "app/Utils.h"
#include "editor/Workspaces.h"
#include "support/SettingsFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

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

namespace {
const std::filesystem::path ShippedLayout = std::filesystem::path(CORVANTIS_SOURCE_DIR) / "res/config/Default.ini";
}

TEST(Application, FirstStartSeedsTheNewWorkspacesFolderWithTheShippedLayout)
{
    SettingsFolder settings;
    Application& application = Application::Get();
    application.Init();
    const auto copied = settings / "workspaces" / "Default.ini";
    ASSERT_TRUE(std::filesystem::exists(copied));
    EXPECT_EQ(TempDir::ReadFile(copied), TempDir::ReadFile(ShippedLayout));
    EXPECT_FALSE(application.defaultLayoutMissing);
    EXPECT_EQ(Workspaces::requestedWorkspacePath, copied.string());
}

TEST(Application, ALaterStartWithoutDefaultLayoutLeavesTheFolderAsItIs)
{
    SettingsFolder settings;
    std::filesystem::create_directories(settings / "workspaces");
    TempDir::WriteFile(settings / "workspaces" / "Work.ini", "");
    Application& application = Application::Get();
    application.Init();
    EXPECT_FALSE(std::filesystem::exists(settings / "workspaces" / "Default.ini"));
    // The log windows are docked together instead, in the first frame.
    EXPECT_TRUE(application.defaultLayoutMissing);
}
