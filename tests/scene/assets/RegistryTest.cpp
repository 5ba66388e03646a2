/*
 * Tests for the asset Registry: scanning the project's assets folder into a table keyed by UUID,
 * writing that table to the project's .assetreg file, loading it back, and assets that register
 * themselves. The fixture makes a temporary folder with an empty assets folder and sets it as the
 * Application's current project, then clears the project in TearDown. The table and its lookups
 * are static, so each test resets Registry::assets or compares it whole. Log output is captured to
 * check the warnings and errors for files that are skipped or refused.
 */
#include "scene/assets/Registry.h"
#include "app/Application.h"
#include "scene/assets/Asset.h"
#include "scene/project/Project.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace fs = std::filesystem;
using Corvantis::Project::Assets::Asset;
using Corvantis::Project::Assets::AssetRecord;
using Corvantis::Project::Assets::Registry;

namespace {

// Fixed UUIDs, so the expected tables and the expected file text can be written out literally.
const std::string IdA = "aaaaaaaa-0000-4000-8000-000000000001";
const std::string IdB = "bbbbbbbb-0000-4000-8000-000000000002";
const std::string IdC = "cccccccc-0000-4000-8000-000000000003";
const std::string IdD = "dddddddd-0000-4000-8000-000000000004";

// An open project with an empty "assets" folder.
class AssetRegistry : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(dir / "assets");
        Application::Get().SetProject(std::make_shared<Corvantis::Project::Project>(dir / "project.corvantis"));
    }
    void TearDown() override { Application::Get().SetProject(nullptr); }

    void writeAsset(const std::string& relative, const std::string& content) const
    {
        TempDir::WriteFile(dir / "assets" / relative, content);
    }

    // The registry file sits in the project folder, next to the assets folder and not inside it.
    fs::path registryFile() const { return dir / ".assetreg"; }

    TempDir dir;
};

} // namespace

TEST_F(AssetRegistry, RefreshFindsNewChangedAndRemovedAssetFiles)
{
    // The "type" in the file is ignored: the stored type follows the extension, as the expected
    // table shows Corvantis::Material.
    writeAsset("brick.crvmat", R"({"uuid": ")" + IdA + R"(", "name": "Brick", "type": "Something::Else"})");
    // Text after the closing brace is accepted, and with no "name" the record takes the file's
    // stem, "walk".
    writeAsset("anim/walk.animseq", R"({"uuid": ")" + IdB + R"("} trailing text)");
    // Neither notes.txt nor CAPS.CRVMAT is registered, so the extension must match exactly,
    // including its case.
    writeAsset("notes.txt", R"({"uuid": ")" + IdD + R"("})");
    writeAsset("CAPS.CRVMAT", R"({"uuid": ")" + IdD + R"("})");
    // std::filesystem treats a leading dot as part of the stem, so this file has no extension and
    // is not registered.
    writeAsset(".crvmat", R"({"uuid": ")" + IdD + R"("})");
    writeAsset("noid.animdvr", R"({"name": "No ID"})");
    writeAsset("broken.crvmat", "{\"uuid\": ");
    // A .corv file is read, and because it holds an array and not an object it is skipped with a
    // warning.
    writeAsset("list.corv", "[1, 2]");

    LogCapture log;
    ASSERT_TRUE(Registry::Get().Refresh());
    // A version missing from the file becomes 1, and filePath is stored relative to the project
    // folder, starting with "assets/".
    EXPECT_EQ(Registry::assets,
              (Registry::Table{
                  {IdA, {IdA, "Brick", "assets/brick.crvmat", "Corvantis::Material", 1}},
                  {IdB, {IdB, "walk", "assets/anim/walk.animseq", "Corvantis::Animation::Sequence", 1}},
              }));
    EXPECT_TRUE(log.Contains("Skipping asset with missing ID: '" + (dir / "assets/noid.animdvr").string() + "'",
                             spdlog::level::warn));
    EXPECT_TRUE(log.Contains("Skipping asset file '" + (dir / "assets/broken.crvmat").string(), spdlog::level::warn));
    EXPECT_TRUE(log.Contains("Skipping asset file '" + (dir / "assets/list.corv").string(), spdlog::level::warn));
    // The file is a JSON array of records, indented by four spaces, with each record's keys in
    // alphabetical order.
    EXPECT_EQ(TempDir::ReadFile(registryFile()),
              "[\n"
              "    {\n"
              "        \"filePath\": \"assets/brick.crvmat\",\n"
              "        \"name\": \"Brick\",\n"
              "        \"type\": \"Corvantis::Material\",\n"
              "        \"uuid\": \"" +
                  IdA +
                  "\",\n"
                  "        \"version\": 1\n"
                  "    },\n"
                  "    {\n"
                  "        \"filePath\": \"assets/anim/walk.animseq\",\n"
                  "        \"name\": \"walk\",\n"
                  "        \"type\": \"Corvantis::Animation::Sequence\",\n"
                  "        \"uuid\": \"" +
                  IdB +
                  "\",\n"
                  "        \"version\": 1\n"
                  "    }\n"
                  "]");

    // One file added, one changed, one removed.
    writeAsset("deep/er/run.animdvr", R"({"uuid": ")" + IdC + R"(", "version": 3})");
    // Rewriting brick.crvmat with a new name must update its record, and its version, still
    // absent, stays 1.
    writeAsset("brick.crvmat", R"({"uuid": ")" + IdA + R"(", "name": "Red Brick"})");
    fs::remove(dir / "assets/anim/walk.animseq");
    ASSERT_TRUE(Registry::Get().Refresh());
    // run.animdvr sits two folders deep, so the scan is recursive; its version 3 comes from the
    // file and .animdvr maps to Corvantis::Animation::Driver.
    const Registry::Table expected{
        {IdA, {IdA, "Red Brick", "assets/brick.crvmat", "Corvantis::Material", 1}},
        {IdC, {IdC, "run", "assets/deep/er/run.animdvr", "Corvantis::Animation::Driver", 3}},
    };
    EXPECT_EQ(Registry::assets, expected);

    // The file on disk follows the table.
    Registry::assets.clear();
    // Clearing the table and then loading proves that the second Refresh rewrote the file to
    // match.
    ASSERT_TRUE(Registry::Get().Load(registryFile()));
    EXPECT_EQ(Registry::assets, expected);
}

TEST_F(AssetRegistry, FailedScanChangesNeitherTableNorFile)
{
    writeAsset("brick.crvmat", R"({"uuid": ")" + IdA + R"("})");
    ASSERT_TRUE(Registry::Get().Refresh());
    const Registry::Table before = Registry::assets;
    const std::string file = TempDir::ReadFile(registryFile());

    // With the assets folder gone, Refresh must report failure and keep both the table and the
    // file as they were.
    fs::remove_all(dir / "assets");
    LogCapture log;
    EXPECT_FALSE(Registry::Get().Refresh());
    EXPECT_TRUE(log.Contains("Cannot scan the asset folder", spdlog::level::err));
    EXPECT_EQ(Registry::assets, before);
    EXPECT_EQ(TempDir::ReadFile(registryFile()), file);
}

TEST_F(AssetRegistry, LoadReadsRegistryFiles)
{
    const AssetRecord kept{IdD, "Kept", "assets/kept.crvmat", "Corvantis::Material", 1};
    struct Case {
        const char* what;
        std::string content;
        bool loads;
        Registry::Table table;
    };
    // Loading an empty file or null gives an empty table, a later duplicate UUID replaces the
    // earlier one, and missing keys give empty strings and version 0, not the 1 a scan uses.
    const Case cases[] = {
        {"empty file", "", true, {}},
        {"null", "null", true, {}},
        {"same uuid twice: the later wins",
         R"([{"uuid": ")" + IdA + R"(", "name": "Old", "filePath": "a", "type": "t", "version": 1},
             {"uuid": ")" +
             IdA + R"(", "name": "New", "filePath": "b", "type": "u", "version": 2}])",
         true,
         {{IdA, {IdA, "New", "b", "u", 2}}}},
        {"missing keys", R"([{"uuid": ")" + IdB + R"("}])", true, {{IdB, {IdB, "", "", "", 0}}}},
        {"not JSON", "[{\"uuid\": ", false, {}},
        {"an object", R"({"uuid": "x"})", false, {}},
        {"a record that is no object", "[1]", false, {}},
        {"a version beyond an int", R"([{"uuid": ")" + IdB + R"(", "version": 1e300}])", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir::WriteFile(registryFile(), c.content);
        // The table is seeded with one record before each load: a successful load replaces it
        // whole, and a failed load must leave it unchanged.
        Registry::assets = {{kept.uuid, kept}};
        LogCapture log;
        EXPECT_EQ(Registry::Get().Load(registryFile()), c.loads);
        if (c.loads) {
            EXPECT_EQ(Registry::assets, c.table);
        } else {
            EXPECT_EQ(Registry::assets, (Registry::Table{{kept.uuid, kept}}));
            EXPECT_TRUE(log.Contains("Failed to read the asset registry", spdlog::level::err));
        }
    }

    fs::remove(registryFile());
    LogCapture log;
    EXPECT_FALSE(Registry::Get().Load(registryFile()));
    EXPECT_TRUE(log.Contains("Asset file does not exist: " + registryFile().string(), spdlog::level::err));
    // The last case failed, so the table still holds only the seeded record.
    EXPECT_EQ(Registry::assets.size(), 1u);

    // A FIFO would block opening the project; it is refused at once.
    TempDir::MakeFifo(registryFile());
    EXPECT_FALSE(Registry::Get().Load(registryFile()));
    EXPECT_TRUE(log.Contains("Cannot read the asset registry " + registryFile().string() + ": it is not a regular file",
                             spdlog::level::err));
    EXPECT_EQ(Registry::assets.size(), 1u);
}

// The registry's file is UTF-8 JSON: a name that is not UTF-8 could only be
// stored with replacement characters, as a path naming no file.
TEST_F(AssetRegistry, AssetFilesWithUnusableNamesOrVersionsAreSkippedWithAWarning)
{
    writeAsset("caf\xE9/stone.crvmat", R"({"uuid": ")" + IdA + R"("})");
    // 1e300 cannot fit the integer version, so the file is skipped, and the warning carries the
    // JSON library's out-of-range message word for word.
    writeAsset("huge.crvmat", R"({"uuid": ")" + IdB + R"(", "version": 1e300})");
    writeAsset("good.crvmat", R"({"uuid": ")" + IdC + R"("})");

    LogCapture log;
    ASSERT_TRUE(Registry::Get().Refresh());
    EXPECT_EQ(Registry::assets,
              (Registry::Table{{IdC, {IdC, "good", "assets/good.crvmat", "Corvantis::Material", 1}}}));
    // Exactly one warning for the stone file, with the byte that is not UTF-8 written as an escape
    // in the log.
    EXPECT_EQ(log.Count("Skipping asset file '" + (dir / "assets").string() +
                            "/caf\\xe9/stone.crvmat': its name is not valid UTF-8",
                        spdlog::level::warn),
              1u);
    EXPECT_TRUE(log.Contains("Skipping asset file '" + (dir / "assets/huge.crvmat").string() +
                                 "': [json.exception.out_of_range.406] number 1e+300 is out of range for key 'version'",
                             spdlog::level::warn));
    // No replacement character may reach the file, which rules out storing the bad name in any
    // form.
    EXPECT_EQ(TempDir::ReadFile(registryFile()).find("\xEF\xBF\xBD"), std::string::npos);

    // Nor does registering one store it.
    const Asset named(IdD, "Named", dir / "assets/caf\xE9/stone.crvmat", "Corvantis::Material", 1);
    // RegisterAsset refuses the path with the bad folder name and stores nothing under IdD.
    EXPECT_FALSE(Registry::Get().RegisterAsset(named));
    EXPECT_EQ(Registry::FindByUUID(IdD), nullptr);
}

// A project whose own folder's name is not UTF-8 has no asset whose path could be stored.
TEST_F(AssetRegistry, NoAssetIsTakenFromAProjectFolderWhoseNameIsNotUtf8)
{
    // Here the byte that is not UTF-8 is in the project folder's own name, so every asset path
    // under it is refused.
    const fs::path project = dir / "d\xE9j\xE0";
    TempDir::WriteFile(project / "assets/good.crvmat", R"({"uuid": ")" + IdC + R"("})");
    Application::Get().SetProject(std::make_shared<Corvantis::Project::Project>(project / "project.corvantis"));
    LogCapture log;
    // The return value is not checked here; the test only requires that nothing was registered and
    // that the file got one warning.
    Registry::Get().Refresh();
    EXPECT_TRUE(Registry::assets.empty());
    EXPECT_EQ(log.Count("d\\xe9j\\xe0/assets/good.crvmat': its name is not valid UTF-8", spdlog::level::warn), 1u);
}

TEST_F(AssetRegistry, AssetsRegisterThemselvesAndUnregisteringSaves)
{
    // Constructing an Asset registers it at once and saves the file; the stored path is made
    // relative to the project folder.
    Asset walk(IdA, "Walk", dir / "assets/walk.animseq", "Corvantis::Animation::Sequence", 1);
    const AssetRecord* record = Registry::FindByUUID(IdA);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(*record, (AssetRecord{IdA, "Walk", "assets/walk.animseq", "Corvantis::Animation::Sequence", 1}));
    // FindByName returns the same record pointer as FindByUUID and matches case exactly, so "walk"
    // finds nothing.
    EXPECT_EQ(Registry::FindByName("Walk"), record);
    EXPECT_EQ(Registry::FindByName("walk"), nullptr);
    EXPECT_NE(TempDir::ReadFile(registryFile()).find(IdA), std::string::npos);

    // A copy is a value: it registers nothing.
    Registry::assets.clear();
    // Copying an Asset does not register it, as the still-empty table shows.
    const Asset copy = walk;
    EXPECT_TRUE(Registry::assets.empty());

    // The same UUID again replaces every field.
    Asset run(IdA, "Run", dir / "assets/sub/../run.animseq", "Corvantis::Animation::Sequence", 2);
    EXPECT_EQ(*Registry::FindByUUID(IdA),
              (AssetRecord{IdA, "Run", "assets/run.animseq", "Corvantis::Animation::Sequence", 2}));

    // The file is set to a marker text: unregistering an unknown UUID must not write, while
    // removing the last record writes "null".
    TempDir::WriteFile(registryFile(), "untouched");
    Registry::Get().UnregisterAsset(IdB);
    EXPECT_EQ(TempDir::ReadFile(registryFile()), "untouched");
    Registry::Get().UnregisterAsset(IdA);
    EXPECT_EQ(Registry::FindByUUID(IdA), nullptr);
    EXPECT_EQ(TempDir::ReadFile(registryFile()), "null");
}

TEST_F(AssetRegistry, RegisteringAnUnchangedRecordWritesNothingAndAnAssetNeedsAUuid)
{
    Asset walk(IdA, "Walk", dir / "assets/walk.animseq", "Corvantis::Animation::Sequence", 1);
    TempDir::WriteFile(registryFile(), "untouched");
    // Registering a record identical to the stored one returns true and leaves the marker file
    // unwritten.
    EXPECT_TRUE(Registry::Get().RegisterAsset(walk));
    EXPECT_TRUE(walk.Register());
    EXPECT_EQ(TempDir::ReadFile(registryFile()), "untouched");

    walk.name = "Walk Cycle";
    // A changed name counts as a change, so this registration rewrites the file.
    EXPECT_TRUE(walk.Register());
    EXPECT_NE(TempDir::ReadFile(registryFile()).find("Walk Cycle"), std::string::npos);

    LogCapture log;
    TempDir::WriteFile(registryFile(), "untouched");
    // An asset with an empty UUID cannot register: Register returns false, logs an error and
    // writes nothing.
    Asset nameless("", "Nameless", dir / "assets/run.animseq", "Corvantis::Animation::Sequence", 1);
    EXPECT_FALSE(nameless.Register());
    EXPECT_TRUE(log.Contains("it has no UUID", spdlog::level::err));
    EXPECT_EQ(Registry::FindByUUID(""), nullptr);
    EXPECT_EQ(TempDir::ReadFile(registryFile()), "untouched");
}
