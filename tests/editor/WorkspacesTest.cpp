#include "editor/Workspaces.h"
#include "app/Application.h"
#include "app/config/EngineConfig.h"
#include "support/ImGuiHeadless.h"
#include "support/SettingsFolder.h"
#include "support/TempDir.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class WorkspacesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(Workspaces::GetDirectory());
        Workspaces::currentLayoutPath = file("Default.ini").string();
    }
    // A restart asked for here must not reach the next test.
    void TearDown() override
    {
        application.restartRequested = false;
        Workspaces::requestedLayoutPath.clear();
    }

    fs::path file(const std::string& name) const { return Workspaces::GetDirectory() / name; }
    void write(const std::string& name, const std::string& text = "[Window][A]\n") const
    {
        TempDir::WriteFile(file(name), text);
    }

    SettingsFolder settings;
    Application& application = Application::Get();
};

} // namespace

TEST_F(WorkspacesTest, NamesAndVariantsFollowTheFileName)
{
    EXPECT_EQ(Workspaces::GetDirectory(), settings.Path() / "workspaces");
    EXPECT_EQ(Workspaces::GetCurrentName(), "Default");
    EXPECT_FALSE(Workspaces::IsTopologyOverride());
    Workspaces::currentLayoutPath = file("Work@hv@x.ini").string();
    EXPECT_EQ(Workspaces::GetCurrentName(), "Work");
    EXPECT_TRUE(Workspaces::IsTopologyOverride());

    write("Work.ini");
    write("Work@hh.ini");
    write("Work@v.ini");
    write("Workshop.ini");
    write("Other@hh.ini");
    write("Work.txt");
    const auto variants = Workspaces::findOverrides(file("Work.ini"));
    ASSERT_EQ(variants.size(), 3u);
    EXPECT_EQ(variants.at("*"), file("Work.ini"));
    EXPECT_EQ(variants.at("hh"), file("Work@hh.ini"));
    EXPECT_EQ(variants.at("v"), file("Work@v.ini"));
    EXPECT_TRUE(Workspaces::findOverrides(file("Work@hh.ini")).empty());
}

TEST_F(WorkspacesTest, SwitchPrefersTheVariantOfThePresentMonitors)
{
    ASSERT_EQ(glfwInit(), GLFW_TRUE);
    const std::string topology = Workspaces::GetTopology();
    ASSERT_FALSE(topology.empty());
    EXPECT_EQ(topology.find_first_not_of("hv"), std::string::npos);

    write("Work.ini");
    Workspaces::Switch(file("Work.ini"));
    EXPECT_EQ(Workspaces::requestedLayoutPath, file("Work.ini").string());
    EXPECT_TRUE(application.IsRestartRequested());

    write("Work@" + topology + ".ini");
    Workspaces::Switch(file("Work.ini"));
    EXPECT_EQ(Workspaces::requestedLayoutPath, file("Work@" + topology + ".ini").string());
    glfwTerminate();
}

TEST_F(WorkspacesTest, SaveWritesTheLiveLayout)
{
    ImGuiHeadless gui;
    gui.Frames(2, [] {
        ImGui::SetNextWindowPos(ImVec2(123.0f, 45.0f));
        ImGui::Begin("Saved Window");
        ImGui::End();
    });
    ASSERT_TRUE(Workspaces::Save());
    const std::string saved = TempDir::ReadFile(file("Default.ini"));
    EXPECT_NE(saved.find("[Window][Saved Window]"), std::string::npos);
    EXPECT_NE(saved.find("Pos=123,45"), std::string::npos);

    ASSERT_TRUE(Workspaces::Save(file("Other.ini")));
    EXPECT_EQ(TempDir::ReadFile(file("Other.ini")), saved);
    EXPECT_EQ(Workspaces::currentLayoutPath, file("Default.ini").string());
}

TEST_F(WorkspacesTest, DuplicateNeverOverwritesAndMakesTheCopyCurrent)
{
    write("Default.ini", "default layout");
    write("Taken.ini", "someone else's layout");
    EXPECT_FALSE(Workspaces::Duplicate(file("Taken.ini")));
    EXPECT_EQ(TempDir::ReadFile(file("Taken.ini")), "someone else's layout");
    EXPECT_EQ(Workspaces::GetCurrentName(), "Default");

    EXPECT_TRUE(Workspaces::Duplicate(file("Copy.ini")));
    EXPECT_EQ(TempDir::ReadFile(file("Copy.ini")), "default layout");
    EXPECT_EQ(Workspaces::GetCurrentName(), "Copy");
}

TEST_F(WorkspacesTest, DeleteCurrentRemovesTheFileAndSwitchesToDefault)
{
    write("Work.ini");
    Workspaces::currentLayoutPath = file("Work.ini").string();
    EXPECT_TRUE(Workspaces::DeleteCurrent());
    EXPECT_FALSE(fs::exists(file("Work.ini")));
    EXPECT_EQ(Workspaces::requestedLayoutPath, file("Default.ini").string());
    EXPECT_TRUE(application.IsRestartRequested());
}

TEST_F(WorkspacesTest, MonitorChangeSwitchesOnlyWhenAutomaticSwitchingIsOn)
{
    Workspaces::currentLayoutPath = file("Work@hh.ini").string();
    Workspaces::requestedLayoutPath.clear();
    Corvantis::EngineConfig::GetData().appearance.automaticWorkspaceSwitching = false;
    Workspaces::onMonitorChanged(nullptr, GLFW_CONNECTED);
    EXPECT_TRUE(Workspaces::requestedLayoutPath.empty());
    EXPECT_FALSE(application.IsRestartRequested());

    Corvantis::EngineConfig::GetData().appearance.automaticWorkspaceSwitching = true;
    Workspaces::onMonitorChanged(nullptr, GLFW_DISCONNECTED);
    EXPECT_EQ(Workspaces::requestedLayoutPath, file("Work.ini").string());
    EXPECT_TRUE(application.IsRestartRequested());
}
