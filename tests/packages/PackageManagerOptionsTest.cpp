#include "packages/PackageManagerOptions.h"
#include "app/config/EngineConfig.h"
#include "support/DrawnText.h"
#include "support/ImGuiHeadless.h"
#include "support/SettingsFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using Corvantis::EngineConfig;
using Corvantis::Repository;
using Corvantis::GUI::PackageManagerOptions;

namespace {

class PackageManagerOptionsWindow : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(EngineConfig::Get().Load(nullptr));
        repos() = {{"A", "https://example.com/a.git", 0},
                   {"B", "https://maintainer:s3cret@example.com/b.git", 1},
                   {"B", "https://example.com/b2.git", 0},
                   {"C", "https://example.com/c.git", 5}};
        gui.Frames(3, frame);
    }

    static std::vector<Repository>& repos() { return EngineConfig::GetData().repos; }

    // The repositories the settings file holds.
    std::vector<Repository> saved() const
    {
        const auto document = nlohmann::json::parse(TempDir::ReadFile(settings / "settings.json"));
        return document.at("repos").get<std::vector<Repository>>();
    }

    std::vector<std::string> names() const
    {
        std::vector<std::string> result;
        for (const Repository& repository : repos())
            result.push_back(repository.name);
        return result;
    }

    // Clicks a row of the table by its first cell (row i among rows of that name).
    void clickRow(const std::string& name, std::size_t i = 0)
    {
        const std::vector<ImRect> rows = gui.FindItems(PackageManagerOptions::Title, name);
        ASSERT_GT(rows.size(), i) << name;
        gui.Click(rows[i].GetCenter().x, rows[i].GetCenter().y, frame);
    }

    void type(const std::string& field, const char* text)
    {
        ASSERT_TRUE(gui.ClickItem("Edit Repository", field, frame)) << field;
        gui.TypeText(text);
        gui.Frames(2, frame);
    }

    bool shown(const std::string& label) const { return gui.FindItem(PackageManagerOptions::Title, label).has_value(); }

    SettingsFolder settings;
    ImGuiHeadless gui;
    DrawnText drawn{PackageManagerOptions::Title};
    PackageManagerOptions options;
    std::function<void()> frame = [this] {
        options.open = true;
        options.Draw();
    };
};

} // namespace

TEST_F(PackageManagerOptionsWindow, ClickingARowSelectsItAndClickingAgainClearsTheSelection)
{
    EXPECT_FALSE(shown("Edit"));
    clickRow("C");
    EXPECT_EQ(options.repositories.selected, 3);
    gui.Frames(1, frame);
    EXPECT_TRUE(shown("Edit"));
    EXPECT_TRUE(shown("Remove"));
    // Beside "Add".
    EXPECT_EQ(gui.LeftToRight(PackageManagerOptions::Title, {"Remove", "Add", "Edit"}),
              (std::vector<std::string>{"Add", "Edit", "Remove"}));
    clickRow("C");
    gui.Frames(1, frame);
    EXPECT_EQ(options.repositories.selected, -1);
    EXPECT_FALSE(shown("Edit"));
}

TEST_F(PackageManagerOptionsWindow, AddSavesANewLastRowWithDepthZero)
{
    ASSERT_TRUE(gui.ClickItem(PackageManagerOptions::Title, "Add", frame));
    gui.Frames(2, frame);
    type("Name", "extras");
    type("Git URL", "https://example.com/extras.git");
    ASSERT_TRUE(gui.ClickItem("Edit Repository", "Save", frame));
    gui.Frames(2, frame);

    const Repository added{"extras", "https://example.com/extras.git", 0};
    EXPECT_EQ(repos().back(), added);
    EXPECT_EQ(saved(), repos());
    EXPECT_FALSE(options.repositories.editOpen);
    EXPECT_TRUE(options.repositories.nameBuffer.empty());
}

TEST_F(PackageManagerOptionsWindow, EditThenCancelChangesNothingAndTheNextAddStartsEmpty)
{
    const std::vector<Repository> before = repos();
    clickRow("C");
    ASSERT_TRUE(gui.ClickItem(PackageManagerOptions::Title, "Edit", frame));
    gui.Frames(2, frame);
    EXPECT_EQ(options.repositories.nameBuffer, "C");
    EXPECT_EQ(options.repositories.depthValue, 5);
    type("Name", "-changed");
    ASSERT_TRUE(gui.ClickItem("Edit Repository", "Cancel", frame));
    gui.Frames(2, frame);
    EXPECT_EQ(repos(), before);

    ASSERT_TRUE(gui.ClickItem(PackageManagerOptions::Title, "Add", frame));
    gui.Frames(2, frame);
    EXPECT_EQ(options.repositories.nameBuffer, "");
    EXPECT_EQ(options.repositories.urlBuffer, "");
    EXPECT_EQ(options.repositories.depthValue, 0);
}

TEST_F(PackageManagerOptionsWindow, EditSavesTheRowInPlace)
{
    clickRow("A");
    ASSERT_TRUE(gui.ClickItem(PackageManagerOptions::Title, "Edit", frame));
    gui.Frames(2, frame);
    type("Name", "2");
    ASSERT_TRUE(gui.ClickItem("Edit Repository", "Save", frame));
    EXPECT_EQ(names(), (std::vector<std::string>{"A2", "B", "B", "C"}));
    EXPECT_EQ(saved(), repos());
}

TEST_F(PackageManagerOptionsWindow, NamesThatCannotNameAWorkingCopyAreRefused)
{
    const std::vector<Repository> before = repos();
    for (const char* name : {"../evil", "A", ".."}) {
        ASSERT_TRUE(gui.ClickItem(PackageManagerOptions::Title, "Add", frame));
        gui.Frames(2, frame);
        type("Name", name);
        type("Git URL", "https://example.com/x.git");
        ASSERT_TRUE(gui.ClickItem("Edit Repository", "Save", frame));
        gui.Frames(1, frame);
        EXPECT_TRUE(options.repositories.editOpen) << name;
        EXPECT_EQ(repos(), before) << name;
        ASSERT_TRUE(gui.ClickItem("Edit Repository", "Cancel", frame));
        gui.Frames(2, frame);
    }
}

TEST_F(PackageManagerOptionsWindow, RemovingANameRemovesEveryRowOfItKeepingTheOrder)
{
    clickRow("B", 1);
    ASSERT_TRUE(gui.ClickItem(PackageManagerOptions::Title, "Remove", frame));
    gui.Frames(2, frame);
    ASSERT_TRUE(gui.ClickItem("Remove Repository", "Yes", frame));
    gui.Frames(1, frame);
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(saved(), repos());
    EXPECT_EQ(options.repositories.selected, -1);

    clickRow("A");
    ASSERT_TRUE(gui.ClickItem(PackageManagerOptions::Title, "Remove", frame));
    gui.Frames(2, frame);
    ASSERT_TRUE(gui.ClickItem("Remove Repository", "No", frame));
    gui.Frames(1, frame);
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(options.repositories.selected, 0);
}

TEST_F(PackageManagerOptionsWindow, ConfirmingTheFirstOfABBLeavesBB)
{
    repos() = {{"A", "u", 0}, {"B", "u", 0}, {"B", "u", 0}};
    gui.Frames(2, frame);
    clickRow("A");
    ASSERT_TRUE(gui.ClickItem(PackageManagerOptions::Title, "Remove", frame));
    gui.Frames(2, frame);
    ASSERT_TRUE(gui.ClickItem("Remove Repository", "Yes", frame));
    EXPECT_EQ(names(), (std::vector<std::string>{"B", "B"}));
}

TEST_F(PackageManagerOptionsWindow, ThePasswordOfAUrlIsNotShown)
{
    EXPECT_TRUE(drawn.Contains("https://***@example.com/b.git")) << drawn.Text();
    EXPECT_FALSE(drawn.Contains("s3cret"));
}

TEST_F(PackageManagerOptionsWindow, ALongUrlSurvivesAnEditWhole)
{
    const std::string longUrl = "https://example.com/packages.git?token=" + std::string(400, 'k');
    repos()[0].gitUrl = longUrl;
    clickRow("A");
    ASSERT_TRUE(gui.ClickItem(PackageManagerOptions::Title, "Edit", frame));
    gui.Frames(2, frame);
    type("Name", "x");
    ASSERT_TRUE(gui.ClickItem("Edit Repository", "Save", frame));
    EXPECT_EQ(repos()[0].name, "Ax");
    EXPECT_EQ(repos()[0].gitUrl, longUrl);
    EXPECT_EQ(saved()[0].gitUrl, longUrl);
}
