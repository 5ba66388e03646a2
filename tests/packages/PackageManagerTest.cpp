#include "packages/PackageManager.h"
#include "app/Application.h"
#include "app/config/EngineConfig.h"
#include "app/gui/markdown/MarkdownImageCache.h"
#include "scene/project/Project.h"
#include "support/DrawnText.h"
#include "support/GitWorkingCopy.h"
#include "support/GlContext.h"
#include "support/ImGuiHeadless.h"
#include "support/LogCapture.h"
#include "support/SettingsFolder.h"
#include "support/TempDir.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using Corvantis::Repository;
using Corvantis::GUI::PackageManager;
using Corvantis::GUI::PackageManagerTab;
using Corvantis::Packages::PackageDatabase;

namespace {

std::string info(const std::string& name, const std::vector<std::string>& keywords,
                 const std::vector<std::string>& authors)
{
    return nlohmann::json{{"name", name}, {"keywords", keywords}, {"authors", authors}}.dump();
}

// A binary PPM of one colour.
std::string image(int width, int height)
{
    std::string content = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    content.append(static_cast<std::size_t>(width * height * 3), '\x80');
    return content;
}

// The window over a database refreshed from a repository of three packages; the
// GL context is there for the README's images.
class PackageManagerWindow : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.Ok()) << gl.Error();
        remote.Write("tools/sprite-tools/info.json", info("sprite-tools", {"sprites", "2d"}, {"Ada", "Linus"}));
        remote.Write("tools/sprite-tools/README.md",
                     "# Sprite tools\n\nRead [the docs](https://example.com/docs) or [a file](file:///etc/passwd).\n\n"
                     "![shot](images/shot.ppm)\n");
        remote.Write("tools/sprite-tools/images/shot.ppm", image(400, 100));
        remote.Write("audio/mixer/info.json", info("mixer", {"audio"}, {}));
        remote.Write("tools/%s-pack/info.json", info("%s-pack", {"format"}, {"%s %d"}));
        remote.CommitAll("Packages");
        manager.database.refreshLocalDatabase({Repository{"main", remote.Url(), 0}});
        manager.openLink = [this](const std::string& link) { opened.push_back(link); };
        gui.Frames(3, frame);
    }

    void TearDown() override { Corvantis::GUI::MarkdownImageCache::Get().Clear(); }

    // Clicks the text of row i of the "All" list, right of its checkbox.
    void selectRow(std::size_t i)
    {
        const std::vector<ImRect> marks = gui.FindItems(PackageManager::Title, "##mark");
        ASSERT_GT(marks.size(), i);
        gui.Click(marks[i].Max.x + 40.0f, marks[i].GetCenter().y, frame);
    }

    void openTab(const char* tab)
    {
        ASSERT_TRUE(gui.ClickItem(PackageManager::Title, tab, frame)) << tab;
        gui.Frames(2, frame);
    }

    // Replaces the text of the open tab's search field, as typed.
    void search(Corvantis::GUI::PackageManagerTab tab, const char* text)
    {
        ASSERT_TRUE(
            gui.ClickItem(PackageManager::Title, PackageManager::makeWidgetId("##PackageManagerSearch", tab), frame));
        gui.Key(GLFW_KEY_LEFT_CONTROL, true);
        gui.PressKey(GLFW_KEY_A, frame);
        gui.Key(GLFW_KEY_LEFT_CONTROL, false);
        gui.PressKey(GLFW_KEY_DELETE, frame);
        gui.TypeText(text);
        gui.Frames(2, frame);
    }

    SettingsFolder settings;
    LogCapture log;
    GlContext gl;
    GitWorkingCopy remote;
    ImGuiHeadless gui;
    DrawnText drawn{PackageManager::Title};
    PackageManager manager;
    std::vector<std::string> opened;
    std::function<void()> frame = [this] {
        manager.open = true;
        manager.Draw();
    };
};

} // namespace

TEST_F(PackageManagerWindow, SearchSelectAndReadTheReadme)
{
    // The "All" list shows every package, name order, authors below; "%s" stays as written.
    EXPECT_TRUE(drawn.Contains("%s-pack - main")) << drawn.Text();
    EXPECT_TRUE(drawn.Contains("%s %d"));
    EXPECT_TRUE(drawn.Contains("mixer - main"));
    EXPECT_TRUE(drawn.Contains("sprite-tools - main"));
    EXPECT_TRUE(drawn.Contains("Ada, Linus"));
    EXPECT_TRUE(drawn.Contains("No selected package"));

    // The search does not filter the "All" list.
    search(PackageManagerTab::All, "sprites");
    EXPECT_TRUE(drawn.Contains("mixer - main"));

    // "Available" lists the result (no project names any package as installed).
    openTab("Available");
    EXPECT_TRUE(drawn.Contains("sprite-tools - main"));
    EXPECT_FALSE(drawn.Contains("mixer - main"));
    EXPECT_TRUE(drawn.Contains("Ada"));
    EXPECT_FALSE(drawn.Contains("Linus")); // only the first author
    search(PackageManagerTab::Available, "audio form");
    EXPECT_TRUE(drawn.Contains("mixer - main"));
    EXPECT_TRUE(drawn.Contains("%s-pack - main"));
    EXPECT_FALSE(drawn.Contains("sprite-tools - main"));
    search(PackageManagerTab::Available, "AUDIO");
    EXPECT_FALSE(drawn.Contains("mixer - main"));

    // Selecting in "All" shows the package with its README and its image, fitted to 200 wide.
    openTab("All");
    selectRow(2);
    EXPECT_EQ(manager.listView.selected, 2);
    gui.Frames(2, frame);
    EXPECT_TRUE(drawn.Contains("Mark to Install"));
    // The markdown view draws its text straight into the draw list: its link is the item to find.
    EXPECT_TRUE(gui.FindItem(PackageManager::Title, "the docs"));
    const fs::path folder = PackageDatabase::Folder() / "main/tools/sprite-tools";
    const auto shot = gui.FindItem(PackageManager::Title, (folder / "images/shot.ppm").string());
    ASSERT_TRUE(shot);
    EXPECT_FLOAT_EQ(shot->GetWidth(), 200.0f);
    EXPECT_FLOAT_EQ(shot->GetHeight(), 50.0f);
    EXPECT_NE(Corvantis::GUI::MarkdownImageCache::Get().Find(folder, "images/shot.ppm").texture, 0u);

    // Another package: no README.
    selectRow(1);
    gui.Frames(2, frame);
    EXPECT_TRUE(drawn.Contains("No README provided"));
}

TEST_F(PackageManagerWindow, OnlyTheListsCheckboxEnablesApply)
{
    selectRow(0);
    ASSERT_TRUE(gui.ClickItem(PackageManager::Title, "Mark to Install", frame));
    EXPECT_TRUE(manager.database.packageList[0].marked);
    EXPECT_FALSE(manager.listView.changed);
    gui.Frames(2, frame);
    ASSERT_TRUE(gui.ClickItem(PackageManager::Title, "Unmark", frame));
    EXPECT_FALSE(manager.database.packageList[0].marked);

    const std::vector<ImRect> marks = gui.FindItems(PackageManager::Title, "##mark");
    ASSERT_EQ(marks.size(), 3u);
    gui.Click(marks[1].GetCenter().x, marks[1].GetCenter().y, frame);
    EXPECT_TRUE(manager.database.packageList[1].marked);
    EXPECT_TRUE(manager.listView.changed);
    // Apply stays inert.
    ASSERT_TRUE(gui.ClickItem(PackageManager::Title, "Apply", frame));
    EXPECT_TRUE(manager.database.packageList[1].marked);
}

TEST_F(PackageManagerWindow, AReadmeLinkOpensOnlyWhenTheUserSaysYes)
{
    selectRow(2);
    gui.Frames(2, frame);
    ASSERT_TRUE(gui.ClickItem(PackageManager::Title, "the docs", frame));
    gui.Frames(2, frame);
    EXPECT_EQ(manager.pendingLink, "https://example.com/docs");
    ASSERT_TRUE(gui.ClickItem(PackageManager::OpenLinkPopup, "No", frame));
    gui.Frames(2, frame);
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(gui.FindItem(PackageManager::OpenLinkPopup, "Yes"));

    ASSERT_TRUE(gui.ClickItem(PackageManager::Title, "the docs", frame));
    gui.Frames(2, frame);
    ASSERT_TRUE(gui.ClickItem(PackageManager::OpenLinkPopup, "Yes", frame));
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/docs"});

    // Other links are refused without asking, and so are images.
    gui.Frames(2, frame);
    ASSERT_TRUE(gui.ClickItem(PackageManager::Title, "a file", frame));
    const fs::path folder = PackageDatabase::Folder() / "main/tools/sprite-tools";
    ASSERT_TRUE(gui.ClickItem(PackageManager::Title, (folder / "images/shot.ppm").string(), frame));
    gui.Frames(2, frame);
    EXPECT_FALSE(gui.FindItem(PackageManager::OpenLinkPopup, "Yes"));
    EXPECT_TRUE(log.Contains("Not opening file:///etc/passwd", 3));
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(PackageManagerWindow, InstalledListsWhatTheOpenProjectNames)
{
    TempDir projectFolder;
    auto project = std::make_shared<Corvantis::Project::Project>("Game", projectFolder / "project.corvantis");
    project->packages.packages.push_back({remote.Url(), "mixer", "1.0"});
    Application::Get().SetProject(project);

    openTab("Installed");
    EXPECT_TRUE(drawn.Contains("mixer - main"));
    EXPECT_FALSE(drawn.Contains("sprite-tools - main"));
    openTab("Available");
    EXPECT_FALSE(drawn.Contains("mixer - main"));
    EXPECT_TRUE(drawn.Contains("sprite-tools - main"));
    Application::Get().SetProject(nullptr);
}

TEST_F(PackageManagerWindow, ARefreshRunsBesideTheInterfaceAndEndsWithTheWindow)
{
    Corvantis::EngineConfig::GetData().repos = {Repository{"gone", "http://127.0.0.1:1/packages.git", 0}};
    {
        PackageManager shortLived;
        std::function<void()> draw = [&] {
            shortLived.open = true;
            shortLived.Draw();
        };
        gui.Frames(2, draw);
        ASSERT_TRUE(gui.ClickItem(PackageManager::Title, "Refresh Local Database", draw));
        gui.Frames(3, draw);
    }
    EXPECT_TRUE(log.Contains("GIT ERROR (clone)") || log.Contains("stopped"));
}

TEST(PackageManagerWindowAtStart, ListsNothingAndHoldsItsButtonsWhileTheDatabaseIsBusy)
{
    SettingsFolder settings;
    LogCapture log;
    ImGuiHeadless gui;
    DrawnText drawn{PackageManager::Title};
    PackageManager manager;
    manager.open = true;
    const std::function<void()> frame = [&] { manager.Draw(); };
    gui.Frames(3, frame);
    EXPECT_TRUE(drawn.Contains("No selected package"));
    EXPECT_TRUE(gui.FindItems(PackageManager::Title, "##mark").empty());
    EXPECT_FALSE(manager.listView.changed);

    // While an operation runs, neither database button does anything.
    manager.database.busy = true;
    gui.Frames(2, frame);
    ASSERT_TRUE(gui.ClickItem(PackageManager::Title, "Refresh Local Database", frame));
    ASSERT_TRUE(gui.ClickItem(PackageManager::Title, "Delete Local Database", frame));
    manager.database.busy = false;
    EXPECT_FALSE(log.Contains("Skipping"));
    EXPECT_FALSE(log.Contains("Local database does not exist."));

    // Once it is over they work again.
    gui.Frames(2, frame);
    ASSERT_TRUE(gui.ClickItem(PackageManager::Title, "Delete Local Database", frame));
    EXPECT_TRUE(log.Contains("Local database does not exist."));
}
