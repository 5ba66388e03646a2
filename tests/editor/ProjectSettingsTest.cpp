#include "editor/ProjectSettings.h"
#include "app/Application.h"
#include "render/MultiSampledFramebuffer.h"
#include "scene/project/Project.h"
#include "support/GlContext.h"
#include "support/ImGuiHeadless.h"
#include "support/LogCapture.h"
#include "support/SettingsFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using Corvantis::GUI::ProjectSettings;
using Corvantis::Project::Project;
using Corvantis::Project::ProjectCreateOptions;

namespace {

class ProjectSettingsTest : public testing::Test {
protected:
    void openProject()
    {
        auto project = std::make_shared<Project>("Game", folder / "project.corvantis");
        ASSERT_TRUE(project->Create(ProjectCreateOptions{}));
        ASSERT_TRUE(project->SaveSettings());
        ASSERT_TRUE(project->SavePackages());
        Application::Get().SetProject(project);
    }

    Corvantis::Project::ProjectSettingsData& stored() { return Application::Get().GetProject()->settings; }

    void chooseTab(const char* tab)
    {
        ASSERT_TRUE(gui.ClickItem(ProjectSettings::Title, tab, frame)) << tab;
        gui.Frames(2, frame);
    }

    // Drags the sample-count slider to its right end.
    void slideToTheRight()
    {
        const auto slider = gui.FindItem(ProjectSettings::Title, "MSAA Sample Count");
        ASSERT_TRUE(slider);
        gui.Drag(slider->GetCenter(), ImVec2(slider->Max.x + 40.0f, slider->GetCenter().y), frame);
        gui.Frames(1, frame);
    }

    SettingsFolder settings;
    TempDir folder;
    ImGuiHeadless gui;
    ProjectSettings window;
    std::function<void()> frame = [this] {
        if (window.open)
            window.Draw();
    };
};

} // namespace

TEST_F(ProjectSettingsTest, WithoutAProjectTheBodyIsEmptyAndEachFrameLogs)
{
    LogCapture log;
    window.open = true;
    gui.Frames(3, frame);
    EXPECT_EQ(log.Count("Can not open project settings! A project is not currently opened.", LogCapture::Error), 3u);
    EXPECT_FALSE(gui.FindItem(ProjectSettings::Title, "Save"));
}

TEST_F(ProjectSettingsTest, FieldsEditTheProjectAndSaveWritesItsFiles)
{
    openProject();
    // Longer than the 64-byte buffer: shown cut, stored whole until edited.
    stored().productName = std::string(70, 'p');
    window.open = true;
    gui.Frames(3, frame);
    EXPECT_EQ(stored().productName.size(), 70u);

    struct Field {
        const char* label;
        const char* text;
        std::string Corvantis::Project::ProjectSettingsData::*member;
    };
    const std::vector<Field> fields = {
        {"Project Name", "Space Game", &Corvantis::Project::ProjectSettingsData::productName},
        {"Company Name", "Small Studio", &Corvantis::Project::ProjectSettingsData::companyName},
        {"Description", "Ships and stars", &Corvantis::Project::ProjectSettingsData::description},
        {"Version", "v1.2.0", &Corvantis::Project::ProjectSettingsData::version},
    };
    for (const Field& field : fields) {
        ASSERT_TRUE(gui.ClickItem(ProjectSettings::Title, field.label, frame)) << field.label;
        gui.ReplaceText(field.text, frame);
        gui.Frames(1, frame);
        EXPECT_EQ(stored().*field.member, field.text);
    }
    // Nothing is written before "Save".
    const fs::path settingsFile = folder / "settings.corv";
    EXPECT_EQ(nlohmann::json::parse(TempDir::ReadFile(settingsFile))["companyName"], "Example Company");

    ASSERT_TRUE(gui.ClickItem(ProjectSettings::Title, "Save", frame));
    gui.Frames(1, frame);
    const nlohmann::json written = nlohmann::json::parse(TempDir::ReadFile(settingsFile));
    EXPECT_EQ(written["productName"], "Space Game");
    EXPECT_EQ(written["companyName"], "Small Studio");
    EXPECT_EQ(written["description"], "Ships and stars");
    EXPECT_EQ(written["version"], "v1.2.0");
    EXPECT_EQ(nlohmann::json::parse(TempDir::ReadFile(folder / "project.corvantis"))["name"], "Game");

    // Read back as the editor reads a project.
    Project reopened(folder / "project.corvantis");
    ASSERT_TRUE(reopened.projectFile->Load(nullptr));
    reopened.LoadSettings();
    EXPECT_EQ(reopened.settings, stored());
}

TEST(ProjectSettingsChoices, SliderStartsAtTheStoredCount)
{
    const std::vector<std::pair<int, int>> cases = {{0, 1}, {1, 1}, {2, 0}, {3, 0}, {4, 1}, {8, 2}, {16, 2}, {-5, 1}};
    for (const auto& [count, index] : cases)
        EXPECT_EQ(ProjectSettings::ChoiceIndexFor(count), index) << count;
}

TEST_F(ProjectSettingsTest, MultisamplingSwitchAndSliderRebuildTheSceneImage)
{
    GlContext gl;
    ASSERT_TRUE(gl.Ok()) << gl.Error();
    openProject();
    stored().msaaEnabled = true;
    stored().msaaSampleCount = 2;
    MultiSampledFramebuffer image;
    Application::Get().sceneFramebuffer = &image;
    window.open = true;
    gui.Frames(3, frame);
    chooseTab("Graphics");
    ASSERT_TRUE(window.sampleLimit);
    const int limit = *window.sampleLimit;

    ASSERT_TRUE(gui.ClickItem(ProjectSettings::Title, "Enable MSAA", frame));
    gui.Frames(1, frame);
    EXPECT_FALSE(stored().msaaEnabled);
    EXPECT_EQ(stored().msaaSampleCount, 0);
    EXPECT_EQ(image.GetSamples(), 0);
    EXPECT_FALSE(gui.FindItem(ProjectSettings::Title, "MSAA Sample Count"));

    // Switched on again, multisampling applies at once with the default choice.
    ASSERT_TRUE(gui.ClickItem(ProjectSettings::Title, "Enable MSAA", frame));
    gui.Frames(1, frame);
    EXPECT_EQ(stored().msaaSampleCount, std::min(4, limit));
    EXPECT_EQ(image.GetSamples(), std::min(4, limit));

    slideToTheRight();
    EXPECT_EQ(stored().msaaSampleCount, std::min(8, limit));
    EXPECT_EQ(image.GetSamples(), std::min(8, limit));
    Application::Get().sceneFramebuffer = nullptr;
}

TEST_F(ProjectSettingsTest, ACountAboveTheLimitIsLoweredAndLoggedOnce)
{
    openProject();
    stored().msaaSampleCount = 2;
    window.sampleLimit = 4;
    window.open = true;
    gui.Frames(3, frame);
    chooseTab("Graphics");
    LogCapture log;
    slideToTheRight();
    EXPECT_EQ(stored().msaaSampleCount, 4);
    stored().msaaSampleCount = 2;
    gui.Frames(1, frame);
    slideToTheRight();
    EXPECT_EQ(stored().msaaSampleCount, 4);
    EXPECT_EQ(log.Count("8 samples per pixel asked for", LogCapture::Warning), 1u);
}
