#include "editor/ProjectWizard.h"
#include "app/Application.h"
#include "app/config/EngineConfig.h"
#include "app/config/Recents.h"
#include "app/git/GitHandle.h"
#include "app/git/GitLibrary.h"
#include "editor/OpenSceneDialog.h"
#include "scene/Entity.h"
#include "scene/Scene.h"
#include "scene/assets/Registry.h"
#include "scene/project/Project.h"
#include "support/DrawnText.h"
#include "support/ImGuiHeadless.h"
#include "support/LogCapture.h"
#include "support/SampleProject.h"
#include "support/SettingsFolder.h"
#include "support/TempDir.h"

#include <git2.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <set>

namespace fs = std::filesystem;
using Corvantis::Recents;
using Corvantis::GUI::ProjectWizard;

namespace {

class ProjectWizardTest : public testing::Test {
protected:
    void SetUp() override
    {
        setenv("XDG_DATA_HOME", desktopData.Path().c_str(), 1);
        ASSERT_TRUE(Recents::Get().Load(nullptr));
        wizard.open = true;
        wizard.projectPath = projects.Path().string();
        gui.Frames(3, frame);
    }

    // The fields are typed into like a user would: name, then Create Project.
    void createThroughWindow(const std::string& name)
    {
        ASSERT_TRUE(gui.ClickItem(ProjectWizard::Title, "Project Name##", frame));
        gui.ReplaceText(name.c_str(), frame);
        gui.Frames(1, frame);
        if (wizard.open) {
            ASSERT_TRUE(gui.ClickItem(ProjectWizard::Title, "Create Project", frame));
        }
        gui.Frames(2, frame);
    }

    // The remotes of the repository in the folder: name -> (URL, fetch refspecs).
    static std::map<std::string, std::pair<std::string, std::vector<std::string>>> remotesOf(const fs::path& folder)
    {
        Corvantis::Git::GitLibrary::Init();
        git_repository* raw = nullptr;
        EXPECT_EQ(git_repository_open(&raw, folder.c_str()), 0) << folder;
        const Corvantis::Git::RepositoryHandle repository(raw);
        std::map<std::string, std::pair<std::string, std::vector<std::string>>> result;
        if (!repository)
            return result;
        git_strarray names{};
        git_remote_list(&names, repository.get());
        for (size_t i = 0; i < names.count; ++i) {
            git_remote* remote = nullptr;
            if (git_remote_lookup(&remote, repository.get(), names.strings[i]) != 0)
                continue;
            git_strarray refspecs{};
            git_remote_get_fetch_refspecs(&refspecs, remote);
            std::vector<std::string> fetch(refspecs.strings, refspecs.strings + refspecs.count);
            result[names.strings[i]] = {git_remote_url(remote), fetch};
            git_strarray_dispose(&refspecs);
            git_remote_free(remote);
        }
        git_strarray_dispose(&names);
        return result;
    }

    SettingsFolder settings;
    TempDir desktopData;
    TempDir projects;
    ImGuiHeadless gui;
    // Made before the window is first drawn, so its hooks see every frame.
    DrawnText text{ProjectWizard::Title};
    ProjectWizard wizard;
    std::function<void()> frame = [this] {
        if (wizard.open)
            wizard.Draw();
    };
};

} // namespace

TEST_F(ProjectWizardTest, CreatesTheProjectWithAFirstSceneAndOpensIt)
{
    Corvantis::Project::Assets::Registry::assets["stale"] = {};
    createThroughWindow("Demo");
    EXPECT_FALSE(wizard.open);
    const fs::path folder = projects / "Demo";
    const fs::path projectFile = folder / "project.corvantis";
    ASSERT_TRUE(fs::is_regular_file(projectFile));
    for (const char* file : {"settings.corv", "package-settings.corv", "user.corv", ".assetreg"})
        EXPECT_TRUE(fs::exists(folder / file)) << file;
    EXPECT_FALSE(fs::exists(folder / ".git"));
    EXPECT_FALSE(fs::exists(folder / ".gitignore"));

    const nlohmann::json document = nlohmann::json::parse(TempDir::ReadFile(projectFile));
    EXPECT_EQ(document["name"], "Demo");
    ASSERT_EQ(document["paths"]["scenes"].size(), 1u);
    const nlohmann::json scene =
        nlohmann::json::parse(TempDir::ReadFile(folder / document["paths"]["scenes"][0].get<std::string>()));
    EXPECT_EQ(scene["name"], "Main");

    ASSERT_FALSE(Recents::GetData().projects.empty());
    const Corvantis::RecentProject& recent = Recents::GetData().projects.front();
    EXPECT_EQ(recent.name, "Demo");
    EXPECT_EQ(recent.uuid, document["uuid"]);
    EXPECT_EQ(recent.path, projectFile.string());
    const nlohmann::json recents = nlohmann::json::parse(TempDir::ReadFile(settings / "recents.json"));
    EXPECT_EQ(recents["projects"][0]["path"], projectFile.string());

    const auto open = Application::Get().GetProject();
    ASSERT_TRUE(open);
    EXPECT_EQ(open->projectFilePath, projectFile);
    EXPECT_TRUE(Corvantis::Project::Assets::Registry::assets.empty());
    ASSERT_TRUE(Application::Get().sceneManager.GetActiveScene());
    EXPECT_EQ(Application::Get().sceneManager.GetActiveScene()->GetName(), "Main");
    EXPECT_TRUE(wizard.projectName.empty());
    EXPECT_EQ(wizard.projectPath, projects.Path().string());

    // Again: the folder is there, so nothing changes and the wizard says why.
    const auto before = TempDir::Snapshot(projects.Path());
    wizard.open = true;
    gui.Frames(2, frame);
    createThroughWindow("Demo");
    EXPECT_TRUE(wizard.open);
    EXPECT_TRUE(wizard.directoryExists);
    EXPECT_TRUE(text.Contains("Directory already exists!")) << text.Text();
    EXPECT_EQ(TempDir::Snapshot(projects.Path()), before);
}

// The wizard opens its project in place of the open one: not while a scene of that
// one is played; otherwise its edits are stored, its scenes let go, and the new
// project's first scene is the only one the editor holds and lists.
TEST_F(ProjectWizardTest, ANewProjectTakesThePlaceOfTheOpenOneWithItsEditsStored)
{
    SampleProject sample;
    ASSERT_TRUE(sample.Ok());
    const auto shipped = TempDir::Snapshot(fs::path(CORVANTIS_SOURCE_DIR) / "examples/sample");
    const std::shared_ptr<Entity> level = sample.MainScene()->GetEntities().front();
    level->name = "Edited";
    Application& app = Application::Get();

    app.editorMode = 1;
    app.playState = Paused;
    wizard.projectName = "Demo";
    EXPECT_FALSE(wizard.createProject());
    EXPECT_EQ(wizard.problem, ProjectWizard::WhilePlaying);
    EXPECT_TRUE(fs::is_empty(projects.Path()));
    EXPECT_EQ(app.GetProject()->root, sample.Path());
    app.editorMode = 0;
    app.playState = Stopped;

    createThroughWindow("Demo");
    ASSERT_FALSE(wizard.open) << wizard.problem;
    EXPECT_EQ(TempDir::Differences(shipped, TempDir::Snapshot(sample.Path())),
              std::set<std::string>{"data/entities/" + level->uuid + ".json"});
    const auto active = app.sceneManager.GetActiveScene();
    ASSERT_TRUE(active);
    EXPECT_EQ(active->GetName(), "Main");
    EXPECT_TRUE(active->GetEntities().empty());
    ASSERT_EQ(app.sceneManager.GetScenes().size(), 1u);
    const auto listed = Corvantis::GUI::OpenSceneDialog::ReadList();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed.front().uuid, active->GetUUID());
    EXPECT_FALSE(Corvantis::GUI::OpenSceneDialog::Activate(listed.front()));
    EXPECT_EQ(app.sceneManager.GetActiveScene(), active);
}

TEST_F(ProjectWizardTest, RefusesNamesThatAreNotOneFolderWithTheReason)
{
    struct Case {
        std::string name;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"..", "cannot be \".\" or \"..\""},
        {".", "cannot be \".\" or \"..\""},
        {"a/b", "cannot hold \"/\""},
        {"../escape", "cannot hold \"/\""},
        {"back\\slash", "cannot hold \"/\" or \"\\\""},
        {"tab\there", "control characters"},
        {std::string(256, 'x'), "too long"},
    };
    const auto before = TempDir::Snapshot(projects.Path());
    for (const Case& c : cases) {
        wizard.projectName = c.name;
        EXPECT_FALSE(wizard.createProject()) << c.name;
        EXPECT_NE(wizard.problem.find(c.reason), std::string::npos) << c.name << ": " << wizard.problem;
        ASSERT_TRUE(ProjectWizard::CheckName(c.name)) << c.name;
    }
    EXPECT_EQ(TempDir::Snapshot(projects.Path()), before);
    EXPECT_FALSE(Application::Get().GetProject());
    EXPECT_FALSE(ProjectWizard::CheckName(std::string(255, 'x')));
    EXPECT_FALSE(ProjectWizard::CheckName("Mon jeu \xc3\xa9t\xc3\xa9"));

    // Shown while typed, before anything is tried.
    ASSERT_TRUE(gui.ClickItem(ProjectWizard::Title, "Project Name##", frame));
    gui.ReplaceText("x/y", frame);
    gui.Frames(2, frame);
    EXPECT_TRUE(text.Contains("cannot hold")) << text.Text();
}

// Opening the wizard never fills in a folder (the default project folder is only
// where the chooser starts): nothing is made until the user gives one. A folder
// given relative to the working folder is listed among the recent projects by
// its absolute path, which still names the project once that folder is another.
TEST_F(ProjectWizardTest, TheFolderStartsEmptyAndARelativeOneIsListedAbsolute)
{
    Corvantis::EngineConfig::GetData().defaultProjectPath = projects.Path().string();
    wizard.projectPath.clear();
    wizard.open = false;
    gui.Frames(1, frame);
    wizard.open = true;
    gui.Frames(3, frame);
    EXPECT_TRUE(wizard.projectPath.empty());
    EXPECT_TRUE(text.Contains("Invalid File Path!")) << text.Text();
    const auto before = TempDir::Snapshot(projects.Path());
    createThroughWindow("Demo");
    EXPECT_TRUE(wizard.open);
    EXPECT_EQ(TempDir::Snapshot(projects.Path()), before);
    EXPECT_FALSE(Application::Get().GetProject());

    const fs::path working = fs::current_path();
    fs::current_path(projects.Path());
    const fs::path expected = fs::current_path() / "Demo" / "project.corvantis";
    ASSERT_TRUE(gui.ClickItem(ProjectWizard::Title, "Project Path##", frame));
    gui.ReplaceText(".", frame);
    gui.Frames(2, frame);
    fs::current_path(working);

    EXPECT_FALSE(wizard.open);
    ASSERT_TRUE(fs::is_regular_file(expected));
    ASSERT_FALSE(Recents::GetData().projects.empty());
    EXPECT_EQ(Recents::GetData().projects.front().path, expected.string());
    const nlohmann::json recents = nlohmann::json::parse(TempDir::ReadFile(settings / "recents.json"));
    EXPECT_EQ(recents["projects"][0]["path"], expected.string());
}

TEST_F(ProjectWizardTest, AFolderThatCannotBeMadeLeavesNoProjectOpen)
{
    LogCapture log;
    wizard.projectPath = (projects / "missing" / "parent").string();
    wizard.projectName = "Demo";
    EXPECT_FALSE(wizard.createProject());
    EXPECT_TRUE(wizard.open);
    EXPECT_FALSE(wizard.problem.empty());
    EXPECT_TRUE(log.Contains("Failed to create the project folder", LogCapture::Error));
    EXPECT_FALSE(Application::Get().GetProject());
    EXPECT_TRUE(Recents::GetData().projects.empty());
}

TEST_F(ProjectWizardTest, GitRepositoryWithTemplateReadmeAndRemote)
{
    struct Case {
        std::string name;
        std::string remoteName;
        std::string remoteUrl;
        std::string expectedRemote;
    };
    const std::vector<Case> cases = {
        {"NoRemote", "", "", ""},
        {"DefaultName", "", "https://example.org/game.git", "origin"},
        {"Named", "upstream", "https://example.org/game.git", "upstream"},
    };
    for (const Case& c : cases) {
        wizard.open = true;
        wizard.options.initGit = true;
        wizard.options.createReadme = true;
        wizard.options.readmeText = "# " + c.name + "\n\nMy game.";
        wizard.options.remoteName = c.remoteName;
        wizard.options.remoteUrl = c.remoteUrl;
        wizard.projectName = c.name;
        ASSERT_TRUE(wizard.createProject()) << c.name << ": " << wizard.problem;

        const fs::path folder = projects / c.name;
        EXPECT_TRUE(fs::is_directory(folder / ".git")) << c.name;
        EXPECT_EQ(TempDir::ReadFile(folder / "README.md"), wizard.options.readmeText);
        EXPECT_EQ(TempDir::ReadFile(folder / ".gitignore"), TempDir::ReadFile(ProjectWizard::GitignoreTemplate));
        EXPECT_NE(TempDir::ReadFile(folder / ".git" / "description").find("Corvantis Project"), std::string::npos);
        const auto remotes = remotesOf(folder);
        if (c.expectedRemote.empty()) {
            EXPECT_TRUE(remotes.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(remotes.size(), 1u) << c.name;
        const auto& [url, fetch] = remotes.at(c.expectedRemote);
        EXPECT_EQ(url, c.remoteUrl);
        EXPECT_EQ(fetch, std::vector<std::string>{"+refs/heads/*:refs/remotes/" + c.expectedRemote + "/*"});
    }
}

TEST_F(ProjectWizardTest, CredentialsInTheRemoteUrlAreWarnedAboutAndNeverLogged)
{
    LogCapture log;
    wizard.options.initGit = true;
    wizard.options.remoteUrl = "https://player:s3cret-token@example.org/game.git";
    gui.Frames(2, frame);
    EXPECT_TRUE(text.Contains("holds credentials")) << text.Text();

    wizard.projectName = "Secret";
    ASSERT_TRUE(wizard.createProject());
    EXPECT_EQ(remotesOf(projects / "Secret").at("origin").first, wizard.options.remoteUrl);
    EXPECT_FALSE(log.Lines().empty());
    for (const auto& line : log.Lines())
        EXPECT_EQ(line.message.find("s3cret-token"), std::string::npos) << line.message;

    // A remote name git refuses: logged, and the project is still made and open.
    log.Clear();
    wizard.options.remoteName = "bad name..";
    wizard.projectName = "BadRemote";
    ASSERT_TRUE(wizard.createProject());
    EXPECT_TRUE(log.Contains("Failed to set remote URL", LogCapture::Error));
    for (const auto& line : log.Lines())
        EXPECT_EQ(line.message.find("s3cret-token"), std::string::npos) << line.message;
    EXPECT_EQ(Application::Get().GetProject()->projectFilePath, projects / "BadRemote" / "project.corvantis");
}

TEST_F(ProjectWizardTest, LongStoredTextsAreCutOnCharacterBoundariesInTheFields)
{
    // 254 ASCII bytes and a two-byte character: the field's 255 bytes end before it.
    wizard.open = false;
    gui.Frames(2, frame);
    wizard.projectName = std::string(254, 'a') + "\xc3\xa9";
    wizard.open = true;
    gui.Frames(3, frame);
    // The stored text is untouched until the user edits the field.
    EXPECT_EQ(wizard.projectName.size(), 256u);
    ASSERT_TRUE(gui.ClickItem(ProjectWizard::Title, "Project Name##", frame));
    gui.TypeText("b");
    gui.Frames(2, frame);
    EXPECT_EQ(wizard.projectName.size(), 255u);
    EXPECT_EQ(wizard.projectName.find('\xc3'), std::string::npos) << "half a character left";
    EXPECT_EQ(std::count(wizard.projectName.begin(), wizard.projectName.end(), 'b'), 1);
}
