/*
 * Tests how a project is created, how its paths are checked and how its files are loaded, by
 * driving a Project over temporary folders and checking the files on disk and the logged messages.
 * A Project is built from the path to its project file. Create lays out the folder, and
 * SaveSettings and SavePackages then write the settings and packages files that the project file's
 * paths name. ResolvePath and HasSafePaths keep listed paths inside the project folder, and
 * SaveSettings will not write through a refused one. LoadSettings and LoadPackages either take a
 * whole valid file or leave the record as it was, while StoreScene writes a scene before it lists
 * it in the project file.
 */
#include "scene/project/Project.h"
#include "app/Utils.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <git2.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;
using Corvantis::Project::Project;
using Corvantis::Project::ProjectCreateOptions;

namespace {

// Collects only the names of a folder's direct entries as a set, so a layout can be compared
// without caring about order or nested files.
std::set<std::string> entryNames(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

} // namespace

TEST(Project, CreateLaysOutANewProject)
{
    TempDir dir;
    LogCapture log;
    // This constructor takes the project name. The one-argument form used further down leaves the
    // name at its default, "A Corvantis Project".
    Project project("My Game", dir / "project.corvantis");
    // Default options leave Git and the README off, which is why the two warnings are expected
    // below.
    ASSERT_TRUE(project.Create(ProjectCreateOptions{}));
    // What the new-project wizard does next.
    ASSERT_TRUE(project.SaveSettings());
    ASSERT_TRUE(project.SavePackages());

    // An exact set: Create plus the two saves must make these eight top-level entries and no
    // others.
    EXPECT_EQ(entryNames(dir.Path()),
              (std::set<std::string>{".assetreg", "assets", "logs_build", "package-settings.corv", "project.corvantis",
                                     "settings.corv", "user.corv", "windows"}));
    // The UUID is generated at creation, so the expected project file text is built around
    // whatever value was made.
    const std::string uuid = project.projectFile->data.uuid;
    EXPECT_TRUE(Utils::IsUUID(uuid)) << uuid;
    // Keys come out sorted with a two-space indent, the scene list starts empty, and the settings
    // and packages paths are relative to the project folder.
    EXPECT_EQ(TempDir::ReadFile(dir / "project.corvantis"),
              "{\n"
              "  \"name\": \"My Game\",\n"
              "  \"paths\": {\n"
              "    \"packages\": \"package-settings.corv\",\n"
              "    \"scenes\": [],\n"
              "    \"settings\": \"settings.corv\"\n"
              "  },\n"
              "  \"type\": \"Corvantis::Project\",\n"
              "  \"uuid\": \"" +
                  uuid +
                  "\",\n"
                  "  \"version\": 1\n"
                  "}");
    // productName takes the name given to the constructor, while the other settings are defaults.
    EXPECT_EQ(TempDir::ReadFile(dir / "settings.corv"),
              "{\n"
              "  \"companyName\": \"Example Company\",\n"
              "  \"description\": \"A Corvantis Project\",\n"
              "  \"msaaEnabled\": true,\n"
              "  \"msaaSampleCount\": 8,\n"
              "  \"productName\": \"My Game\",\n"
              "  \"type\": \"Corvantis::Project::Settings\",\n"
              "  \"version\": \"v0.0.1\"\n"
              "}");
    EXPECT_EQ(TempDir::ReadFile(dir / "package-settings.corv"),
              "{\n  \"packages\": [],\n  \"type\": \"Corvantis::Project::Packages\"\n}");
    // user.corv and .assetreg are created as empty files.
    EXPECT_EQ(TempDir::ReadFile(dir / "user.corv"), "");
    EXPECT_EQ(TempDir::ReadFile(dir / ".assetreg"), "");
    EXPECT_TRUE(log.Contains("Project created with Git disabled, skipping '.gitignore' creation", spdlog::level::warn));
    EXPECT_TRUE(log.Contains("Project created without README.md", spdlog::level::warn));

    // A second project gets an identity of its own.
    TempDir other;
    Project second(other / "project.corvantis");
    ASSERT_TRUE(second.Create(ProjectCreateOptions{}));
    EXPECT_NE(second.projectFile->data.uuid, uuid);
    EXPECT_EQ(second.projectFile->data.name, "A Corvantis Project");
}

TEST(Project, CreateMakesGitIgnoreAndReadmeOnRequest)
{
    TempDir dir;
    Project project(dir / "project.corvantis");
    ProjectCreateOptions options;
    options.initGit = true;
    options.createReadme = true;
    // With both options on, Create writes the two files that it otherwise only warns about.
    ASSERT_TRUE(project.Create(options));
    EXPECT_TRUE(fs::is_regular_file(dir / ".gitignore"));
    EXPECT_TRUE(fs::is_regular_file(dir / "README.md"));
}

TEST(Project, IsGitRepositoryTellsARepositoryFromAPlainFolder)
{
    TempDir dir;
    Project project(dir / "project.corvantis");
    // Asked twice, so a first call that changed the folder, for example by making a repository,
    // would show up as a true answer here.
    EXPECT_FALSE(project.IsGitRepository());
    EXPECT_FALSE(project.IsGitRepository());

    // libgit2 has to be initialised before git_repository_init and shut down afterwards. The
    // handle is freed at once, because only the repository left on disk matters.
    git_libgit2_init();
    git_repository* repository = nullptr;
    ASSERT_EQ(git_repository_init(&repository, dir.Path().c_str(), 0), 0);
    git_repository_free(repository);
    // The same Project object now answers true, so the earlier false answer was not cached.
    EXPECT_TRUE(project.IsGitRepository());
    git_libgit2_shutdown();
}

TEST(Project, CreateNeverOverwritesWhatIsThere)
{
    TempDir dir;
    Project original("Original", dir / "project.corvantis");
    ASSERT_TRUE(original.Create(ProjectCreateOptions{}));
    // A non-default company name, so the later check proves that Create kept the existing
    // settings.corv rather than rewriting defaults.
    original.settings.companyName = "Studio";
    ASSERT_TRUE(original.SaveSettings());
    ASSERT_TRUE(original.SavePackages());
    TempDir::WriteFile(dir / "user.corv", "user data");
    TempDir::WriteFile(dir / "assets/brick.crvmat", "{}");
    // Content of every file in the folder, used to prove that the refused Create below changes
    // nothing.
    const auto before = TempDir::Snapshot(dir.Path());

    LogCapture log;
    ProjectCreateOptions everything;
    everything.initGit = true;
    everything.createReadme = true;
    Project again("Again", dir / "project.corvantis");
    // When a project file is already present, Create fails before touching anything, even with Git
    // and README requested.
    EXPECT_FALSE(again.Create(everything));
    EXPECT_TRUE(log.Contains("already holds a project file", spdlog::level::err));
    EXPECT_EQ(TempDir::Snapshot(dir.Path()), before);

    // A folder with files of the user's but no project file: the project is
    // made around them, and they keep their content.
    fs::remove(dir / "project.corvantis");
    // Cleared so that the messages checked below come only from the next Create.
    log.Clear();
    Project around("Around", dir / "project.corvantis");
    EXPECT_TRUE(around.Create(ProjectCreateOptions{}));
    EXPECT_EQ(TempDir::ReadFile(dir / "user.corv"), "user data");
    // settings.corv keeps "Studio" from before, so existing files are never reset to defaults.
    EXPECT_EQ(TempDir::ReadFile(dir / "settings.corv"), before.at("settings.corv"));
    // Each existing entry is logged as an error, yet Create still succeeds and still makes the
    // missing ones, such as windows.
    EXPECT_TRUE(log.Contains("Error creating directory '" + (dir / "assets").string() + "', already exists!",
                             spdlog::level::err));
    EXPECT_TRUE(log.Contains("Error creating file 'user.corv', already exists!", spdlog::level::err));
    EXPECT_TRUE(fs::is_directory(dir / "windows"));
}

TEST(Project, ProjectFileNameIsChecked)
{
    struct Case {
        fs::path path;
        bool accepted;
    };
    // Names ending in "project.corvantis" pass, as myproject shows. The check is case-sensitive,
    // and any trailing suffix fails it. A bare file name is accepted, and its root is the empty
    // path.
    const Case cases[] = {
        {"/games/a/project.corvantis", true}, {"/games/a/myproject.corvantis", true},
        {"project.corvantis", true},          {"/games/a/Project.corvantis", false},
        {"/games/a/settings.corv", false},    {"/games/a/project.corvantis.bak", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        if (!c.accepted) {
            // A refused path makes the constructor throw std::runtime_error, so no Project object
            // exists for it.
            try {
                Project project(c.path);
                ADD_FAILURE() << "accepted";
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "File path must be path to project.corvantis");
            }
            continue;
        }
        Project project(c.path);
        // root is the parent folder of the given path.
        EXPECT_EQ(project.root, c.path.parent_path());
        EXPECT_EQ(project.projectFilePath, c.path);
    }
}

TEST(Project, PathsLeadingOutOfTheFolderAreRefused)
{
    TempDir outside;
    TempDir dir;
    fs::create_directories(dir / "data");
    // A link inside the project that leads to another temporary folder, so that resolution has to
    // follow links rather than only read the text.
    fs::create_directory_symlink(outside.Path(), dir / "link");
    Project project(dir / "project.corvantis");

    struct Case {
        std::string path;
        bool inside;
    };
    // ".." is allowed while the result stays in the folder, and so is a path that does not exist
    // yet. Absolute paths, climbs out, links out, the empty path and "." (the root itself) are
    // refused.
    const Case cases[] = {
        {"settings.corv", true},
        {"data/0e4c.json", true},
        {"data/../settings.corv", true},
        {"not-yet/there.corv", true},
        {"../settings.corv", false},
        {"data/../../settings.corv", false},
        {(outside / "settings.corv").string(), false},
        {"link/settings.corv", false},
        {"", false},
        {".", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        LogCapture log;
        const auto resolved = project.ResolvePath(c.path);
        EXPECT_EQ(resolved.has_value(), c.inside);
        if (c.inside) {
            // An accepted path comes back as the root joined with the text as written, not
            // normalised: "data/../settings.corv" stays as it is.
            EXPECT_EQ(*resolved, dir / c.path);
        }
        // Every refusal logs an error, and no accepted path logs that text.
        EXPECT_EQ(log.Contains("Refused the project path", spdlog::level::err), !c.inside);
    }

    // Saving never writes through a refused path.
    project.projectFile->data.paths.settings = "link/settings.corv";
    project.projectFile->data.paths.scenes = {"data/a.json", "../b.json"};
    // The settings path leads through the link, so SaveSettings fails and no file appears in the
    // outside folder.
    EXPECT_FALSE(project.SaveSettings());
    EXPECT_FALSE(fs::exists(outside / "settings.corv"));
    // HasSafePaths covers the settings path and the scene list, and it turns true only once both
    // are corrected below.
    EXPECT_FALSE(project.HasSafePaths());
    project.projectFile->data.paths.settings = "settings.corv";
    project.projectFile->data.paths.scenes = {"data/a.json"};
    EXPECT_TRUE(project.HasSafePaths());
}

TEST(Project, SettingsAndPackagesFilesAreReadWhole)
{
    TempDir dir;
    Project project(dir / "project.corvantis");
    {
        LogCapture log;
        // Missing files are reported by log rather than by exception, and settings stay at their
        // defaults.
        project.LoadSettings();
        project.LoadPackages();
        EXPECT_TRUE(log.Contains("Failed to load project settings, file does not exist!", spdlog::level::err));
        EXPECT_TRUE(log.Contains("Failed to load project packages, file does not exist!", spdlog::level::err));
        EXPECT_EQ(project.settings, Corvantis::Project::ProjectSettingsData{});
    }

    // msaaSampleCount is written as 4.0 but loads into the integer field as 4.
    const std::string valid = R"({"companyName": "Studio", "description": "d", "msaaEnabled": false,
        "msaaSampleCount": 4.0, "productName": "P", "type": "Corvantis::Project", "version": "v2"})";
    TempDir::WriteFile(dir / "settings.corv", valid);
    project.LoadSettings();
    EXPECT_EQ(project.settings.companyName, "Studio");
    EXPECT_EQ(project.settings.msaaSampleCount, 4);
    // An older project's tag is kept and written back.
    EXPECT_EQ(project.settings.type, "Corvantis::Project");
    const Corvantis::Project::ProjectSettingsData loaded = project.settings;

    struct Case {
        std::string content;
        std::string error;
    };
    // Each broken file throws with the JSON library's message: a wrong type, a missing key, an
    // empty file, and 1e300, which is beyond integer range.
    const Case broken[] = {
        {R"({"companyName": "X", "description": "d", "msaaEnabled": 1, "msaaSampleCount": 4,
             "productName": "P", "type": "t", "version": "v"})",
         "type must be boolean, but is number"},
        {R"({"companyName": "X", "description": "d", "msaaEnabled": true,
             "productName": "P", "type": "t", "version": "v"})",
         "key 'msaaSampleCount' not found"},
        {"", "syntax error"},
        {R"({"companyName": "X", "description": "d", "msaaEnabled": true, "msaaSampleCount": 1e300,
             "productName": "P", "type": "t", "version": "v"})",
         "number 1e+300 is out of range for key 'msaaSampleCount'"},
    };
    for (const Case& c : broken) {
        SCOPED_TRACE(c.content);
        TempDir::WriteFile(dir / "settings.corv", c.content);
        try {
            project.LoadSettings();
            ADD_FAILURE() << "read";
        } catch (const std::exception& error) {
            EXPECT_NE(std::string(error.what()).find(c.error), std::string::npos) << error.what();
        }
        // After each failure the settings still equal the last good load, so a failed read assigns
        // nothing.
        EXPECT_EQ(project.settings, loaded);
    }

    // A round trip through SavePackages and LoadPackages keeps the single entry.
    project.packages.packages = {{"https://example.org/r.git", "tiles", "1.0"}};
    ASSERT_TRUE(project.SavePackages());
    project.packages = {};
    project.LoadPackages();
    ASSERT_EQ(project.packages.packages.size(), 1u);
    EXPECT_EQ(project.packages.packages[0].name, "tiles");
    // An entry lacking one of its fields fails the whole load, and the earlier list stays in
    // place.
    TempDir::WriteFile(dir / "package-settings.corv",
                       R"({"packages": [{"name": "x", "repoUrl": "u"}], "type": "Corvantis::Project::Packages"})");
    EXPECT_THROW(project.LoadPackages(), std::exception);
    EXPECT_EQ(project.packages.packages.at(0).name, "tiles");

    // A FIFO in a file's place is refused at once, never waited on.
    fs::remove(dir / "settings.corv");
    // A plain open of a FIFO would block until a writer appears, so LoadSettings has to notice
    // that it is not a regular file and log instead.
    TempDir::MakeFifo(dir / "settings.corv");
    LogCapture log;
    project.LoadSettings();
    EXPECT_TRUE(log.Contains("Failed to load project settings from '" + (dir / "settings.corv").string() +
                                 "': it is not a regular file",
                             spdlog::level::err));
    EXPECT_EQ(project.settings, loaded);
}

TEST(Project, StoreSceneListsAFileOnlyOnceItIsWritten)
{
    TempDir dir;
    Project project(dir / "project.corvantis");
    // The scene's UUID sets its file name under data/, as the path below shows.
    Scene scene("Level", "3f2504e0-4f89-41d3-9a0c-0305e82c3301");
    scene.AddEntity(std::make_shared<Entity>("Hero", true));
    const std::string path = "data/3f2504e0-4f89-41d3-9a0c-0305e82c3301.json";

    // The scene's place is taken: nothing is listed, the project file is not written.
    fs::create_directories(dir / path / "in the way");
    LogCapture log;
    // When the scene write fails, the list stays empty and the project file is never written, so
    // the project never names a scene that is not on disk.
    EXPECT_EQ(project.StoreScene(scene), Project::StoreOutcome::SceneNotWritten);
    EXPECT_TRUE(project.projectFile->data.paths.scenes.empty());
    EXPECT_FALSE(fs::exists(dir / "project.corvantis"));
    EXPECT_TRUE(log.Contains("Could not save the scene 'Level'", LogCapture::Error));

    fs::remove_all(dir / path);
    EXPECT_EQ(project.StoreScene(scene), Project::StoreOutcome::Stored);
    // Storing the same scene twice lists its path only once.
    EXPECT_EQ(project.StoreScene(scene), Project::StoreOutcome::Stored);
    EXPECT_EQ(project.projectFile->data.paths.scenes, std::vector<std::string>{path});
    EXPECT_NE(TempDir::ReadFile(dir / "project.corvantis").find(path), std::string::npos);
    // Loading through the project's serializer proves that the written file holds the entity.
    auto stored = project.serializer.LoadScene(path);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->GetEntities().at(0)->name, "Hero");

    // Written and listed, but the project file cannot be replaced.
    fs::remove(dir / "project.corvantis");
    // A directory in the project file's place makes only the final project file write fail, and
    // StoreScene reports that as a different outcome from a failed scene write.
    fs::create_directories(dir / "project.corvantis" / "in the way");
    EXPECT_EQ(project.StoreScene(scene), Project::StoreOutcome::ProjectFileNotWritten);
}
