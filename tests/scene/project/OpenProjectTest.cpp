#include "app/Application.h"
#include "app/config/Recents.h"
#include "app/gui/ConfigErrorDialog.h"
#include "scene/assets/Asset.h"
#include "scene/assets/Registry.h"
#include "scene/project/Project.h"
#include "support/FileIdentity.h"
#include "support/LogCapture.h"
#include "support/NamedCase.h"
#include "support/SettingsFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <sys/stat.h>

namespace fs = std::filesystem;
using Corvantis::Recents;
using Corvantis::Project::Project;
using Corvantis::Project::ProjectCreateOptions;
using Corvantis::Project::Assets::Registry;

namespace {

const std::string BrickId = "0b1c2d3e-0000-4000-8000-00000000b41c";

// A project as the new-project wizard leaves it; returns its project file.
fs::path newProject(const fs::path& folder, const std::string& name)
{
    Project project(name, folder / "project.corvantis");
    project.Create(ProjectCreateOptions{});
    project.SaveSettings();
    project.SavePackages();
    return project.projectFilePath;
}

class OpenProject : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The desktop's recent documents go to a folder of the test's own.
        setenv("XDG_DATA_HOME", desktopData.Path().c_str(), 1);
        ASSERT_TRUE(Recents::Get().Load(nullptr));
    }

    void TearDown() override { app.SetProject(nullptr); }

    std::string desktopRecents() const { return TempDir::ReadFile(desktopData / "recently-used.xbel"); }

    TempDir desktopData;
    SettingsFolder settings;
    Application& app = Application::Get();
};

} // namespace

TEST_F(OpenProject, OpensRecordsAndBuildsTheRegistry)
{
    TempDir dir;
    const fs::path file = newProject(dir.Path(), "Alpha");
    TempDir::WriteFile(dir / "assets/brick.crvmat", R"({"uuid": ")" + BrickId + R"(", "name": "Brick"})");

    // A new project's registry file is empty: no records, no scan.
    ASSERT_TRUE(app.OpenProject(file));
    ASSERT_TRUE(app.GetProject());
    EXPECT_EQ(app.GetProject()->projectFile->data.name, "Alpha");
    EXPECT_EQ(app.GetProject()->settings.productName, "Alpha");
    EXPECT_TRUE(Registry::assets.empty());

    const std::string uuid = app.GetProject()->projectFile->data.uuid;
    const Corvantis::RecentProject recent{"Alpha", uuid, file.string()};
    ASSERT_FALSE(Recents::GetData().projects.empty());
    EXPECT_EQ(Recents::GetData().projects.front(), recent);
    EXPECT_NE(TempDir::ReadFile(settings / "recents.json").find(uuid), std::string::npos);
    EXPECT_NE(desktopRecents().find("file://" + file.string()), std::string::npos) << desktopRecents();

    // Without a registry file the assets are scanned and the file written.
    fs::remove(dir / ".assetreg");
    LogCapture log;
    ASSERT_TRUE(app.OpenProject(file));
    EXPECT_TRUE(log.Contains("Asset Registry missing, creating new one", spdlog::level::warn));
    ASSERT_NE(Registry::FindByUUID(BrickId), nullptr);
    EXPECT_EQ(Registry::FindByUUID(BrickId)->filePath, "assets/brick.crvmat");
    EXPECT_NE(TempDir::ReadFile(dir / ".assetreg").find(BrickId), std::string::npos);
    EXPECT_EQ(Recents::GetData().projects.size(), 1u);
}

TEST_F(OpenProject, AnotherProjectLeavesNoRecordOfTheFirst)
{
    TempDir first;
    const fs::path firstFile = newProject(first.Path(), "First");
    TempDir::WriteFile(first / "assets/brick.crvmat", R"({"uuid": ")" + BrickId + R"("})");
    fs::remove(first / ".assetreg");
    ASSERT_TRUE(app.OpenProject(firstFile));
    ASSERT_NE(Registry::FindByUUID(BrickId), nullptr);
    const std::string firstRegistry = TempDir::ReadFile(first / ".assetreg");
    // A reader (the project browser's loader) keeps the first project alive.
    const auto held = app.GetProject();

    // The second project's registry cannot be read: it is built again from its
    // (empty) asset folder and must not inherit the first project's records.
    TempDir second;
    const fs::path secondFile = newProject(second.Path(), "Second");
    TempDir::WriteFile(second / ".assetreg", "[{");
    EXPECT_TRUE(app.OpenProject(secondFile));
    EXPECT_EQ(app.GetProject()->projectFile->data.name, "Second");
    EXPECT_EQ(Recents::GetData().projects.front().name, "Second");
    EXPECT_TRUE(Registry::assets.empty());

    const std::string walkId = "3a7d0c11-0000-4000-8000-0000000a1c0e";
    Corvantis::Project::Assets::Asset walk(walkId, "Walk", second / "assets/walk.animseq",
                                           "Corvantis::Animation::Sequence", 1);
    const std::string secondRegistry = TempDir::ReadFile(second / ".assetreg");
    EXPECT_NE(secondRegistry.find(walkId), std::string::npos);
    EXPECT_EQ(secondRegistry.find(BrickId), std::string::npos);
    EXPECT_EQ(TempDir::ReadFile(first / ".assetreg"), firstRegistry);
    EXPECT_EQ(held->projectFile->data.name, "First");

    // A project made current by the new-project wizard starts with no records too.
    ASSERT_TRUE(app.OpenProject(firstFile));
    ASSERT_FALSE(Registry::assets.empty());
    TempDir third;
    app.SetProject(std::make_shared<Project>(third / "project.corvantis"));
    EXPECT_TRUE(Registry::assets.empty());
}

namespace {

// What stands at ".assetreg" of a copy of the sample, the editor refusing it: made
// in the project folder, with a folder outside the project at hand; and the line
// the log gives for it, besides the rebuild's.
struct RefusedRegistry : NamedCase {
    std::function<void(const fs::path& registry, const fs::path& outside)> make;
    const char* said = "could not be read";
};

// Where a user's private file ends up linked, say.
const std::string Secret = "-----BEGIN PRIVATE KEY----- not for the project";

// A registry of the user's own, private, in a folder outside the project: three
// records the editor could read as well as its own.
void writeOutsideRegistry(const fs::path& file)
{
    nlohmann::json records = nlohmann::json::array();
    for (const char* uuid : {"0d000000-0000-4000-8000-000000000001", "0d000000-0000-4000-8000-000000000002",
                             "0d000000-0000-4000-8000-000000000003"}) {
        records.push_back({{"filePath", "assets/" + Secret + ".crvmat"},
                           {"name", Secret},
                           {"type", "Corvantis::Material"},
                           {"uuid", uuid},
                           {"version", 1}});
    }
    TempDir::WriteFile(file, records.dump(4));
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
}

const RefusedRegistry RefusedRegistries[] = {
    {"WrongTypes",
     [](const fs::path& registry, const fs::path&) {
         TempDir::WriteFile(registry,
                            R"([{"filePath": 7, "name": ["Crate"], "type": null, "uuid": 12, "version": "1"}])");
     }},
    {"NotJson", [](const fs::path& registry, const fs::path&) { TempDir::WriteFile(registry, "[{"); }},
    {"NoList", [](const fs::path& registry, const fs::path&) { TempDir::WriteFile(registry, R"({"assets": []})"); }},
    {"LinkToAFileOutside",
     [](const fs::path& registry, const fs::path& outside) {
         TempDir::WriteFile(outside / "id_key", Secret);
         fs::create_symlink(outside / "id_key", registry);
     }},
    // Readable registry JSON, but not the project's.
    {"LinkToARegistryOutside",
     [](const fs::path& registry, const fs::path& outside) {
         writeOutsideRegistry(outside / "registry.json");
         fs::create_symlink(outside / "registry.json", registry);
     },
     "it links outside the project folder"},
    {"LinkToADevice", [](const fs::path& registry, const fs::path&) { fs::create_symlink("/dev/zero", registry); }},
    {"Fifo", [](const fs::path& registry, const fs::path&) { TempDir::MakeFifo(registry); }},
    {"Sparse3GiB",
     [](const fs::path& registry, const fs::path&) {
         TempDir::WriteFile(registry, "[");
         fs::resize_file(registry, 3ull << 30);
     }},
};

// The bytes a file takes on the disk, or those of the files below a folder; links
// are not followed.
std::uintmax_t allocatedBytes(const fs::path& path)
{
    const auto allocated = [](const fs::path& file) {
        struct stat status {};
        return ::lstat(file.c_str(), &status) == 0 ? static_cast<std::uintmax_t>(status.st_blocks) * 512 : 0;
    };
    if (!fs::is_directory(fs::symlink_status(path)))
        return allocated(path);
    std::uintmax_t total = 0;
    for (const auto& entry : fs::recursive_directory_iterator(path))
        total += allocated(entry.path());
    return total;
}

class OpenProjectRefusedRegistry : public OpenProject, public testing::WithParamInterface<RefusedRegistry> {};

} // namespace

// A registry file the editor refuses is built again from the asset folder, as a
// missing one is: the project keeps every asset, not only those a session loads.
// The refused file is set aside beside the new one, as it stood: renamed, never read
// or copied, so that nothing outside the project (a file a link points to) comes
// into it, and a huge file costs no disk.
TEST_P(OpenProjectRefusedRegistry, IsBuiltAgainFromTheAssetsAndSetAsideAsItStood)
{
    const fs::path sample = fs::path(CORVANTIS_SOURCE_DIR) / "examples/sample";
    TempDir scanned;
    fs::copy(sample, scanned.Path(), fs::copy_options::recursive);
    ASSERT_TRUE(app.OpenProject(scanned / "project.corvantis"));
    const Registry::Table all = Registry::assets;
    ASSERT_EQ(all.size(), 7u);

    TempDir dir;
    TempDir outside;
    fs::copy(sample, dir.Path(), fs::copy_options::recursive);
    fs::remove(dir / ".assetreg");
    GetParam().make(dir / ".assetreg", outside.Path());
    // Set aside as it stood: the same entry, link or file, under another name.
    const FileIdentity refused = FileIdentity::Of(dir / ".assetreg");
    ASSERT_NE(refused.inode, 0u);
    const std::uintmax_t before = allocatedBytes(dir.Path());

    const auto outsideBefore = TempDir::Snapshot(outside.Path());
    const auto outsideIdentities = FileIdentity::OfAll(outside.Path());
    LogCapture log;
    EXPECT_TRUE(app.OpenProject(dir / "project.corvantis"));
    EXPECT_EQ(Registry::assets, all);
    EXPECT_EQ(TempDir::ReadFile(dir / ".assetreg"), TempDir::ReadFile(scanned / ".assetreg"));
    EXPECT_TRUE(FileIdentity::Of(dir / ".assetreg.bak") == refused);
    EXPECT_TRUE(log.Contains(GetParam().said)) << GetParam().said;
    EXPECT_TRUE(log.Contains("rebuilt from the assets folder", LogCapture::Warning));
    EXPECT_TRUE(log.Contains(".assetreg.bak", LogCapture::Warning));

    EXPECT_LE(allocatedBytes(dir.Path()), before + allocatedBytes(dir / ".assetreg"));
    for (const auto& entry : fs::recursive_directory_iterator(dir.Path())) {
        if (!entry.is_symlink()) {
            EXPECT_EQ(TempDir::ReadFile(entry.path()).find(Secret), std::string::npos) << entry.path();
        }
    }
    // Nothing outside the project was written either.
    EXPECT_EQ(TempDir::Snapshot(outside.Path()), outsideBefore);
    EXPECT_EQ(FileIdentity::OfAll(outside.Path()), outsideIdentities);

    // The next start reads the registry rebuilt: every asset, still.
    app.SetProject(nullptr);
    EXPECT_TRUE(app.OpenProject(dir / "project.corvantis"));
    EXPECT_EQ(Registry::assets, all);
}

INSTANTIATE_TEST_SUITE_P(OpenProject, OpenProjectRefusedRegistry, testing::ValuesIn(RefusedRegistries),
                         [](const testing::TestParamInfo<RefusedRegistry>& info) { return info.param.name; });

TEST_F(OpenProject, RefusedProjectFilesOpenNothing)
{
    TempDir current;
    ASSERT_TRUE(app.OpenProject(newProject(current.Path(), "Current")));
    const auto open = app.GetProject();
    const std::string recents = TempDir::ReadFile(settings / "recents.json");
    const std::string desktop = desktopRecents();

    TempDir dir;
    const fs::path file = newProject(dir.Path(), "Target");
    const std::string valid = TempDir::ReadFile(file);
    std::string outsideSettings = valid;
    outsideSettings.replace(outsideSettings.find("\"settings.corv\""), 15, "\"../settings.corv\"");
    std::string noPaths = valid;
    noPaths.erase(noPaths.find("\"paths\""), noPaths.find("\"type\"") - noPaths.find("\"paths\""));

    struct Case {
        const char* what;
        std::string content; // empty: no project file at all
        fs::path path;
        // In the log or in the dialog.
        const char* reason;
    };
    const Case cases[] = {
        {"in a missing folder", "", dir / "gone" / "project.corvantis", "does not exist"},
        {"not JSON", "{\"name\": ", file, "parse error"},
        {"no paths", noPaths, file, "key 'paths' not found"},
        {"settings outside", outsideSettings, file, "Refused the project path '../settings.corv'"},
        {"not a project file", valid, dir / "settings.corv", "File path must be path to project.corvantis"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(file);
        if (!c.content.empty())
            TempDir::WriteFile(file, c.content);
        LogCapture log;
        Corvantis::GUI::ConfigErrorDialog dialog;
        EXPECT_FALSE(app.OpenProject(c.path, &dialog));
        EXPECT_TRUE(log.Contains(c.reason, spdlog::level::err) || dialog.error.find(c.reason) != std::string::npos);
        EXPECT_TRUE(log.Contains("Failed to open project:", spdlog::level::err));
        EXPECT_EQ(app.GetProject(), open);
        EXPECT_EQ(TempDir::ReadFile(settings / "recents.json"), recents);
        EXPECT_EQ(Recents::GetData().projects.size(), 1u);
        EXPECT_EQ(desktopRecents(), desktop);
        // None of these creates or changes a project file, nor makes a folder.
        EXPECT_EQ(fs::exists(file), !c.content.empty());
        EXPECT_FALSE(fs::exists(dir / "gone"));
        if (!c.content.empty()) {
            EXPECT_EQ(TempDir::ReadFile(file), c.content);
        }
    }

    // A FIFO in the project file's place is refused, never waited on.
    fs::remove(file);
    TempDir::MakeFifo(file);
    LogCapture log;
    Corvantis::GUI::ConfigErrorDialog dialog;
    EXPECT_FALSE(app.OpenProject(file, &dialog));
    EXPECT_NE(dialog.error.find("Cannot read the file: it is not a regular file"), std::string::npos) << dialog.error;
    EXPECT_EQ(app.GetProject(), open);
}

// The project file's scene list is read and written back into the folder: a
// project file that links to a file outside the folder (a clone's link to a file of
// the user's) opens nothing and leaves that file alone; one that links to a file
// inside the folder is the project's own and opens.
TEST_F(OpenProject, AProjectFileThatLinksOutsideItsFolderOpensNothing)
{
    TempDir elsewhere;
    const fs::path outsideFile = newProject(elsewhere.Path(), "Elsewhere");
    fs::permissions(outsideFile, fs::perms::owner_read | fs::perms::owner_write);
    const auto outsideBefore = TempDir::Snapshot(elsewhere.Path());
    const auto outsideIdentities = FileIdentity::OfAll(elsewhere.Path());

    TempDir dir;
    newProject(dir.Path(), "Linked");
    fs::create_directories(dir / "versions");
    fs::rename(dir / "project.corvantis", dir / "versions/project.corvantis");
    const fs::path file = dir / "project.corvantis";
    fs::create_symlink(outsideFile, file);
    const std::string recents = TempDir::ReadFile(settings / "recents.json");

    LogCapture log;
    Corvantis::GUI::ConfigErrorDialog dialog;
    EXPECT_FALSE(app.OpenProject(file, &dialog));
    EXPECT_TRUE(log.Contains("links outside the project folder", spdlog::level::err));
    EXPECT_EQ(app.GetProject(), nullptr);
    EXPECT_EQ(TempDir::ReadFile(settings / "recents.json"), recents);
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(TempDir::Snapshot(elsewhere.Path()), outsideBefore);
    EXPECT_EQ(FileIdentity::OfAll(elsewhere.Path()), outsideIdentities);

    fs::remove(file);
    fs::create_symlink("versions/project.corvantis", file);
    ASSERT_TRUE(app.OpenProject(file, &dialog));
    EXPECT_EQ(app.GetProject()->projectFile->data.name, "Linked");
}

// A project file path in an existing folder where no project file is yet: a
// default project file (with a UUID of its own) is written and the project
// opens, its missing settings and packages files reported on their own lines.
// Without an "assets" folder the registry cannot be built: the project is open
// and listed all the same, and the result says it failed.
TEST_F(OpenProject, AProjectFileNotThereYetIsWrittenWithDefaults)
{
    for (const bool withAssets : {true, false}) {
        SCOPED_TRACE(withAssets ? "with assets" : "without assets");
        TempDir dir;
        if (withAssets)
            fs::create_directory(dir / "assets");
        const fs::path file = dir / "project.corvantis";
        LogCapture log;
        EXPECT_EQ(app.OpenProject(file), withAssets);

        ASSERT_TRUE(app.GetProject());
        EXPECT_EQ(app.GetProject()->projectFilePath, file);
        EXPECT_EQ(app.GetProject()->projectFile->data.name, "A Corvantis Project");
        const nlohmann::json written = nlohmann::json::parse(TempDir::ReadFile(file));
        EXPECT_EQ(written["name"], "A Corvantis Project");
        EXPECT_EQ(written["type"], "Corvantis::Project");
        EXPECT_EQ(written["paths"]["settings"], "settings.corv");
        const std::string uuid = written["uuid"];
        EXPECT_EQ(uuid.size(), 36u);
        EXPECT_TRUE(log.Contains("Failed to load project settings, file does not exist!", spdlog::level::err));
        EXPECT_TRUE(log.Contains("Failed to load project packages, file does not exist!", spdlog::level::err));
        EXPECT_FALSE(fs::exists(dir / "settings.corv"));
        ASSERT_FALSE(Recents::GetData().projects.empty());
        EXPECT_EQ(Recents::GetData().projects.front().uuid, uuid);
        EXPECT_EQ(Recents::GetData().projects.front().path, file.string());
        EXPECT_EQ(fs::exists(dir / ".assetreg"), withAssets);
        if (!withAssets) {
            EXPECT_TRUE(log.Contains("Cannot scan the asset folder", spdlog::level::err));
            EXPECT_FALSE(fs::exists(dir / "assets")) << "no folder is made";
        }
    }
    EXPECT_NE(Recents::GetData().projects[0].uuid, Recents::GetData().projects[1].uuid);
}

TEST_F(OpenProject, UnreadableProjectFileOffersRecreate)
{
    TempDir dir;
    const fs::path file = newProject(dir.Path(), "Broken");
    TempDir::WriteFile(file, "{\"name\": ");
    Corvantis::GUI::ConfigErrorDialog dialog;
    ASSERT_FALSE(app.OpenProject(file, &dialog));
    ASSERT_TRUE(dialog.open);
    EXPECT_EQ(dialog.fileName, "project.corvantis");
    ASSERT_TRUE(dialog.recreate);

    dialog.recreate();
    EXPECT_EQ(TempDir::ReadFile(dir / "project.corvantis.bak"), "{\"name\": ");
    ASSERT_TRUE(app.OpenProject(file));
    EXPECT_EQ(app.GetProject()->projectFile->data.name, "A Corvantis Project");
}
