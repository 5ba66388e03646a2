/*
 * Tests animation drivers, which map keys to animation sequence files and mark one of them as
 * current. AnimationDriver::Open reads a driver file, and LoadFromJson builds from its record a
 * runtime table of sequence objects: it checks each listed path, warns about missing ones, and
 * sets current only when currentSequence names a loaded entry. The record in data keeps every
 * listed path, so Save writes back what was read. Sequences register their UUIDs in the shared
 * asset registry, whose file is written once per load. Sequence files of the older format are
 * upgraded in place only inside the project, a malformed document leaves the driver unchanged, and
 * a stop signal halts reading of the remaining sequences.
 */
#include "simulation/animation/AnimationDriver.h"
#include "app/Application.h"
#include "app/Utils.h"
#include "app/platform/ShutdownSignals.h"
#include "scene/assets/Registry.h"
#include "scene/project/Project.h"
#include "support/FileWrites.h"
#include "support/FreshProcess.h"
#include "support/LogCapture.h"
#include "support/ProjectFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

#include <csignal>
#include <unistd.h>

namespace fs = std::filesystem;
using Corvantis::Animation::AnimationDriver;
using Corvantis::Animation::AnimationDriverData;
using Corvantis::Animation::AnimationSequence;
using nlohmann::json;

namespace {

// A fixed driver UUID lets saved text be compared exactly.
const std::string DriverId = "5b0f3a52-2e61-4d8e-a0c1-7d4f2b9e6a10";

// Each test gets a fresh project folder. driverPath lies in its assets folder, but no file exists
// there until a test writes one.
class AnimationDriverTest : public testing::Test {
protected:
    // A sequence file of the current format with a fresh UUID.
    fs::path writeSequence(const std::string& name)
    {
        // The path lies inside the project, so the saved sequence counts as one of the project's
        // own files.
        const fs::path path = project / ("assets/" + name + ".animseq");
        AnimationSequence sequence(path, name);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // that return void.
        EXPECT_TRUE(sequence.Save());
        return path;
    }

    // Builds a driver record in the current format. Tests change or erase single keys of it to
    // make broken cases.
    json driverDocument(json sequences, const std::string& current) const
    {
        return {{"type", "Corvantis::Animation::Driver"},
                {"version", 1},
                {"uuid", DriverId},
                {"name", "Player"},
                {"sequences", std::move(sequences)},
                {"currentSequence", current}};
    }

    // project must be declared before driverPath, because members are initialised in declaration
    // order and driverPath is built from project.
    ProjectFolder project;
    fs::path driverPath = project / "assets/player.animdvr";
};

// A sequence file of the first version: the frame record alone.
const std::string OlderSequence =
    "{\n  \"offset\": [\n    4.0,\n    0.5\n  ],\n  \"speed\": 2.0,\n  \"sprite\": \"a.png\"\n}";

} // namespace

TEST_F(AnimationDriverTest, ExistingSequencesFormTheRuntimeTableWithTheCurrentOne)
{
    writeSequence("walk");
    writeSequence("run");
    TempDir::WriteFile(driverPath,
                       driverDocument({{"walk", "assets/walk.animseq"}, {"run", "assets/run.animseq"}}, "run").dump(2));
    LogCapture log;
    const auto driver = AnimationDriver::Open(driverPath);
    ASSERT_TRUE(driver);
    ASSERT_EQ(driver->sequences.size(), 2u);
    // A relative path from the record resolves against the project folder.
    EXPECT_EQ(driver->sequences.at("walk")->GetFilePath(), project / "assets/walk.animseq");
    // Each sequence takes its key as its name.
    EXPECT_EQ(driver->sequences.at("walk")->name, "walk");
    // current is the same shared object that the table holds, not a copy of it.
    EXPECT_EQ(driver->current, driver->sequences.at("run"));
    EXPECT_EQ(driver->data.currentSequence, "run");
    EXPECT_EQ(driver->data.name, "Player");
    // The document's name fills only data.name, and the driver's name member stays empty.
    EXPECT_EQ(driver->name, "") << "loading keeps the driver's own name";
    // An empty text matches every warning, so this checks that a clean load logs no warnings at
    // all.
    EXPECT_EQ(log.Count("", spdlog::level::warn), 0u);
    // Each sequence is registered under its own UUID.
    EXPECT_NE(Corvantis::Project::Assets::Registry::FindByUUID(driver->sequences.at("walk")->uuid), nullptr);
}

TEST_F(AnimationDriverTest, MissingSequenceIsWarnedLeftOutAndWrittenBackUnchanged)
{
    writeSequence("walk");
    const std::string text =
        driverDocument({{"walk", "assets/walk.animseq"}, {"jump", "assets/jump.animseq"}}, "walk").dump(2);
    TempDir::WriteFile(driverPath, text);
    LogCapture log;
    const auto driver = AnimationDriver::Open(driverPath);
    ASSERT_TRUE(driver);
    // Only jump is missing, so exactly one warning is logged.
    EXPECT_EQ(log.Count("does not exist", spdlog::level::warn), 1u);
    EXPECT_TRUE(log.Contains("Animation 'jump' path 'assets/jump.animseq' does not exist!", spdlog::level::warn));
    // The missing key is left out of the runtime table, but data keeps it.
    EXPECT_EQ(driver->sequences.count("jump"), 0u);
    EXPECT_EQ(driver->current, driver->sequences.at("walk"));

    fs::remove(driverPath);
    // The file is removed first, so Save must rebuild it from data. The result matches the
    // original text, jump entry included.
    ASSERT_TRUE(driver->Save());
    EXPECT_EQ(TempDir::ReadFile(driverPath), text);
}

TEST_F(AnimationDriverTest, WithoutAUsableCurrentSequenceNoneIsCurrent)
{
    writeSequence("walk");
    // No current sequence results from an empty name, a key whose file is missing, or a name that
    // differs only by a trailing space, since names are not trimmed.
    for (const std::string current : {"", "jump", "walk "}) {
        SCOPED_TRACE(current);
        LogCapture log;
        // LoadFromJson is called directly on a constructed driver, so no file has to be read.
        AnimationDriver driver(driverPath, "");
        driver.LoadFromJson(
            driverDocument({{"walk", "assets/walk.animseq"}, {"jump", "assets/jump.animseq"}}, current));
        EXPECT_EQ(driver.current, nullptr);
        EXPECT_TRUE(log.Contains("No valid current sequence found.", spdlog::level::warn));
    }
}

TEST_F(AnimationDriverTest, VersionReadsFromAnyNumberOrBooleanInRange)
{
    // Integers, integral floats and booleans load as version 1, with true converting to 1. A
    // string, null, or 1e20, which no integer holds, throws.
    const struct {
        json version;
        bool loads;
    } cases[] = {{1, true}, {1.0, true}, {true, true}, {"1", false}, {1e20, false}, {nullptr, false}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.version.dump());
        json document = driverDocument(json::object(), "");
        document["version"] = entry.version;
        AnimationDriver driver(driverPath, "");
        if (entry.loads) {
            driver.LoadFromJson(document);
            EXPECT_EQ(driver.data.version, 1);
        } else {
            EXPECT_THROW(driver.LoadFromJson(document), std::exception);
        }
    }
}

TEST_F(AnimationDriverTest, MalformedDocumentChangesNothing)
{
    writeSequence("walk");
    AnimationDriver driver(driverPath, "Kept");
    driver.LoadFromJson(driverDocument({{"walk", "assets/walk.animseq"}}, "walk"));
    // The record and the current pointer are copied before the broken loads so they can be
    // compared after each one.
    const AnimationDriverData record = driver.data;
    const auto walk = driver.current;

    // Each broken document differs from a good one in a single key: uuid is missing, sequences is
    // an array, or name is a number.
    json noUuid = driverDocument({}, "");
    noUuid.erase("uuid");
    json listSequences = driverDocument(json::array({"walk"}), "");
    json numberName = driverDocument({}, "");
    numberName["name"] = 3;
    const struct {
        const char* name;
        json document;
        std::string message;
    } cases[] = {
        {"no uuid", noUuid, "key 'uuid' not found"},
        {"sequences as a list", listSequences, "type must be object, but is array"},
        {"name as a number", numberName, "type must be string, but is number"},
    };
    for (const auto& broken : cases) {
        SCOPED_TRACE(broken.name);
        try {
            driver.LoadFromJson(broken.document);
            ADD_FAILURE() << "no error";
        } catch (const json::exception& error) {
            EXPECT_NE(std::string(error.what()).find(broken.message), std::string::npos) << error.what();
        }
        // After every failure the record, current, the table and name are all unchanged, so a
        // failed load changes no member.
        EXPECT_EQ(driver.data, record);
        EXPECT_EQ(driver.current, walk);
        EXPECT_EQ(driver.sequences.size(), 1u);
        EXPECT_EQ(driver.name, "Kept");
    }
}

TEST_F(AnimationDriverTest, OpenRefusesMissingAndMalformedFilesWithoutTouchingThem)
{
    LogCapture log;
    // A missing file returns nullptr and logs an error with its path, and Open does not create the
    // file.
    EXPECT_EQ(AnimationDriver::Open(driverPath), nullptr);
    EXPECT_TRUE(log.Contains("Failed to open the driver file: " + driverPath.string(), spdlog::level::err));
    EXPECT_FALSE(fs::exists(driverPath));

    // An empty path is refused the same way, and its message ends where the path would be.
    EXPECT_EQ(AnimationDriver::Open(""), nullptr);
    EXPECT_TRUE(log.Contains("Failed to open the driver file: ", spdlog::level::err));

    // Unparseable content: the error names the file, and the content is left byte for byte.
    TempDir::WriteFile(driverPath, "{ not json");
    log.Clear();
    EXPECT_EQ(AnimationDriver::Open(driverPath), nullptr);
    EXPECT_TRUE(log.Contains("player.animdvr", spdlog::level::err));
    EXPECT_EQ(TempDir::ReadFile(driverPath), "{ not json");

    // A directory named like a driver file is also refused.
    fs::create_directories(project / "assets/folder.animdvr");
    EXPECT_EQ(AnimationDriver::Open(project / "assets/folder.animdvr"), nullptr);

    // A version no integer holds is refused before it is used.
    json huge = driverDocument(json::object(), "");
    // 1e20 is out of range for any integer, and Open reports this through the log instead of
    // throwing.
    huge["version"] = 1e20;
    TempDir::WriteFile(driverPath, huge.dump());
    log.Clear();
    EXPECT_EQ(AnimationDriver::Open(driverPath), nullptr);
    EXPECT_TRUE(log.Contains("number 1e+20 is out of range for key 'version'", spdlog::level::err));
}

TEST_F(AnimationDriverTest, SequencePathThatCannotBeCheckedIsReportedAndSkipped)
{
    // A link that leads to itself cannot be resolved: neither there nor missing.
    fs::create_symlink(project / "assets/loop.animseq", project / "assets/loop.animseq");
    writeSequence("walk");
    LogCapture log;
    AnimationDriver driver(driverPath, "");
    // The self-link makes the existence check fail outright. LoadFromJson must log that and still
    // go on to load walk.
    EXPECT_NO_THROW(driver.LoadFromJson(
        driverDocument({{"loop", "assets/loop.animseq"}, {"walk", "assets/walk.animseq"}}, "walk")));
    EXPECT_TRUE(log.Contains("Cannot check the animation 'loop'", spdlog::level::err));
    // loop is skipped in the table, but data keeps both entries.
    EXPECT_EQ(driver.sequences.size(), 1u);
    EXPECT_EQ(driver.data.sequences.size(), 2u);
}

TEST_F(AnimationDriverTest, NewDriverIsWrittenWithSortedKeysAndEmptyTables)
{
    AnimationDriver driver(driverPath, "Hero");
    driver.data.uuid = DriverId;
    ASSERT_TRUE(driver.Save());
    // Keys are sorted with a two-space indent, and a new driver has an empty sequences object and
    // an empty currentSequence.
    EXPECT_EQ(TempDir::ReadFile(driverPath),
              R"({
  "currentSequence": "",
  "name": "Hero",
  "sequences": {},
  "type": "Corvantis::Animation::Driver",
  "uuid": ")" + DriverId +
                  R"(",
  "version": 1
})");
    // And read back to the same record.
    const auto reopened = AnimationDriver::Open(driverPath);
    ASSERT_TRUE(reopened);
    // Reopening yields a record equal to the one that was saved.
    EXPECT_EQ(reopened->data, driver.data);
}

TEST_F(AnimationDriverTest, AddedSequencesAreStoredRelativeToTheProjectAndKeepTheIdentity)
{
    AnimationDriver driver(driverPath, "Hero");
    driver.data.uuid = DriverId;
    auto walk = std::make_shared<AnimationSequence>(project / "assets/anim/walk.animseq", "walk.animseq");
    driver.AddSequence("walk", walk);
    TempDir outside;
    // fly lies in a separate temporary folder, outside the project.
    auto fly = std::make_shared<AnimationSequence>(outside / "fly.animseq", "fly.animseq");
    driver.AddSequence("fly", fly);

    EXPECT_EQ(driver.data.uuid, DriverId);
    EXPECT_EQ(driver.data.name, "Hero");
    // A path inside the project is stored relative to the project folder, and one outside is kept
    // absolute.
    EXPECT_EQ(driver.data.sequences.at("walk"), "assets/anim/walk.animseq");
    EXPECT_EQ(driver.data.sequences.at("fly"), (outside / "fly.animseq").string());
    EXPECT_EQ(driver.current, walk) << "the first one added becomes current";
    EXPECT_EQ(driver.data.currentSequence, "walk");
    // Locate undoes that: a relative path is joined to the project folder, and an absolute one is
    // returned as it is.
    EXPECT_EQ(AnimationDriver::Locate("assets/anim/walk.animseq"), project / "assets/anim/walk.animseq");
    EXPECT_EQ(AnimationDriver::Locate((outside / "fly.animseq").string()), outside / "fly.animseq");
}

TEST_F(AnimationDriverTest, SaveReportsAFileThatCannotBeWritten)
{
    // The parent folders do not exist, and Save reports false rather than creating them. The
    // capture keeps the error out of the test's output.
    AnimationDriver driver(project / "missing/folder/hero.animdvr", "Hero");
    LogCapture log;
    EXPECT_FALSE(driver.Save());
}

// Loading reads sequences wherever the driver says they are, but rewrites a
// sequence of the older form in place only when it is the project's own regular
// file: one outside the project (named absolutely, through "..", or through a link
// in the project) is used as it is, and no file but the registry is written.
TEST_F(AnimationDriverTest, OlderSequencesAreUpgradedInPlaceOnlyInsideTheProject)
{
    TempDir outside;
    TempDir::WriteFile(outside / "absolute.animseq", OlderSequence);
    TempDir::WriteFile(outside / "linked.animseq", OlderSequence);
    TempDir::WriteFile(outside / "climbed.animseq", OlderSequence);
    TempDir::WriteFile(project / "assets/own.animseq", OlderSequence);
    TempDir::WriteFile(project / "assets/target.animseq", OlderSequence);
    fs::create_symlink(outside / "linked.animseq", project / "assets/leads-out.animseq");
    fs::create_symlink(project / "assets/target.animseq", project / "assets/leads-in.animseq");
    // Both folders lie in the system's temporary folder.
    const std::string climbed = "../" + outside.Path().filename().string() + "/climbed.animseq";
    struct Case {
        const char* key;
        std::string stored;
        fs::path file;
        bool upgraded;
    };
    // Only own, a regular file reached by a relative path without a link or a climb, is upgraded.
    // leadsIn reaches a project file, but through a link, so it is left alone too.
    const Case cases[] = {
        {"absolute", (outside / "absolute.animseq").string(), outside / "absolute.animseq", false},
        {"climbed", climbed, outside / "climbed.animseq", false},
        {"leadsOut", "assets/leads-out.animseq", outside / "linked.animseq", false},
        {"leadsIn", "assets/leads-in.animseq", project / "assets/target.animseq", false},
        {"own", "assets/own.animseq", project / "assets/own.animseq", true},
    };
    json listed = json::object();
    for (const Case& c : cases)
        listed[c.key] = c.stored;
    TempDir::WriteFile(driverPath, driverDocument(listed, "own").dump(2));
    // A snapshot of the project's content taken before loading, to compare against afterwards.
    const auto projectBefore = TempDir::Snapshot(project.Path());

    LogCapture log;
    const auto driver = AnimationDriver::Open(driverPath);
    ASSERT_TRUE(driver);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Every one is read and used.
        ASSERT_EQ(driver->sequences.count(c.key), 1u);
        const AnimationSequence& sequence = *driver->sequences.at(c.key);
        EXPECT_EQ(sequence.data.sprite, "a.png");
        EXPECT_EQ(sequence.data.speed, 2.0f);
        if (c.upgraded) {
            EXPECT_TRUE(Utils::IsUUID(sequence.uuid));
            EXPECT_NE(Corvantis::Project::Assets::Registry::FindByUUID(sequence.uuid), nullptr);
            EXPECT_NE(TempDir::ReadFile(c.file).find(sequence.uuid), std::string::npos);
        } else {
            // Without the file no UUID lasts: it is neither kept nor registered.
            EXPECT_EQ(sequence.uuid, "");
            // A file used as it is stays byte for byte as it was.
            EXPECT_EQ(TempDir::ReadFile(c.file), OlderSequence);
            EXPECT_TRUE(log.Contains("Using the animation sequence " + sequence.GetFilePath().string() + " as it is",
                                     spdlog::level::info));
        }
    }
    EXPECT_TRUE(fs::is_symlink(project / "assets/leads-out.animseq"));
    EXPECT_TRUE(fs::is_symlink(project / "assets/leads-in.animseq"));
    // Only own gets a lasting UUID, so the registry holds one entry.
    EXPECT_EQ(Corvantis::Project::Assets::Registry::assets.size(), 1u);

    // Inside the project only the upgraded file and the registry changed.
    auto projectAfter = TempDir::Snapshot(project.Path());
    // The upgraded file and the registry are the only files expected to change, so the upgraded
    // file is dropped from both snapshots and the registry from the later one before comparing.
    projectAfter.erase("assets/own.animseq");
    projectAfter.erase(".assetreg");
    auto expected = projectBefore;
    expected.erase("assets/own.animseq");
    EXPECT_EQ(projectAfter, expected);
}

// Every sequence a driver lists registers itself: the registry file is written once
// for the whole load, not once per sequence.
TEST_F(AnimationDriverTest, ManySequencesWriteTheRegistryOnce)
{
    json listed = json::object();
    // With 300 sequences, a registry write for each one would show plainly in the count.
    for (int i = 0; i < 300; ++i) {
        const std::string name = "clip" + std::to_string(i);
        writeSequence(name);
        listed[name] = "assets/" + name + ".animseq";
    }
    TempDir::WriteFile(driverPath, driverDocument(listed, "clip0").dump(2));
    // As before the sequences were made: the load has to write them all.
    Corvantis::Project::Assets::Registry::assets.clear();
    TempDir::WriteFile(project.RegistryFile(), "null");

    // FileWrites counts writes per file under the project folder, and Ok confirms that it is
    // watching.
    FileWrites writes(project.Path());
    ASSERT_TRUE(writes.Ok());
    const auto driver = AnimationDriver::Open(driverPath);
    ASSERT_TRUE(driver);
    EXPECT_EQ(driver->sequences.size(), 300u);
    EXPECT_EQ(Corvantis::Project::Assets::Registry::assets.size(), 300u);
    // 300 registrations lead to one write, so the load batches registry writes.
    EXPECT_EQ(writes.Count(".assetreg"), 1u);
    EXPECT_EQ(json::parse(TempDir::ReadFile(project.RegistryFile())).size(), 300u);

    // Loaded again, nothing changed: nothing is written.
    const auto again = AnimationDriver::Open(driverPath);
    ASSERT_TRUE(again);
    // The second load registers nothing new, and the count stays at 1.
    EXPECT_EQ(writes.Count(".assetreg"), 1u);
}

// Keys naming one file each get a sequence of their own, named after the key,
// with what the file holds; the file is registered once.
TEST_F(AnimationDriverTest, KeysNamingOneFileEachGetTheirOwnSequence)
{
    const fs::path path = project / "assets/step.animseq";
    AnimationSequence written(path, "step");
    written.duration = 0.25f;
    written.loop = true;
    ASSERT_TRUE(written.Save());
    AnimationDriver driver(driverPath, "");
    driver.LoadFromJson(driverDocument(
        {{"left", "assets/step.animseq"}, {"right", "assets/step.animseq"}, {"back", "assets/step.animseq"}}, "right"));

    // Three keys that name one file give three separate objects.
    ASSERT_EQ(driver.sequences.size(), 3u);
    for (const std::string key : {"left", "right", "back"}) {
        SCOPED_TRACE(key);
        const auto& sequence = *driver.sequences.at(key);
        EXPECT_EQ(sequence.name, key);
        // Each object has the file's UUID and path, but its name comes from its key.
        EXPECT_EQ(sequence.uuid, written.uuid);
        EXPECT_EQ(sequence.GetFilePath(), path);
        EXPECT_FLOAT_EQ(sequence.duration, 0.25f);
        EXPECT_TRUE(sequence.loop);
    }
    EXPECT_EQ(driver.current, driver.sequences.at("right"));
    // Each is a value of its own: changing one leaves the others as they were.
    driver.sequences.at("left")->duration = 2.0f;
    EXPECT_FLOAT_EQ(driver.sequences.at("back")->duration, 0.25f);
    // All three share one UUID, so the registry holds a single entry.
    EXPECT_EQ(Corvantis::Project::Assets::Registry::assets.size(), 1u);
}

// A scene whose animation players load drivers of many sequences writes the
// registry once for the whole scene.
TEST_F(AnimationDriverTest, DriversOfAWholeSceneWriteTheRegistryOnce)
{
    json roots = json::array();
    for (int player = 0; player < 3; ++player) {
        const std::string tag = std::to_string(player);
        writeSequence("walk" + tag);
        writeSequence("run" + tag);
        // Three drivers list two sequences each, six in all.
        AnimationDriver driver(project / ("assets/hero" + tag + ".animdvr"), "Hero");
        driver.LoadFromJson(driverDocument(
            {{"walk", "assets/walk" + tag + ".animseq"}, {"run", "assets/run" + tag + ".animseq"}}, "walk"));
        ASSERT_TRUE(driver.Save());
        const std::string entityId = Utils::GenerateUUID();
        // An entity document with one Animation Player component that names its driver by a
        // project-relative path. The scene lists the entity file names as its roots.
        const json entity = {{"name", "Hero " + tag},
                             {"uuid", entityId},
                             {"type", "Corvantis::Entity"},
                             {"entities", json::array()},
                             {"components",
                              {{{"name", "Animation Player"},
                                {"uuid", Utils::GenerateUUID()},
                                {"data", {{"driverPath", "assets/hero" + tag + ".animdvr"}}}}}}};
        TempDir::WriteFile(project / ("data/entities/" + entityId + ".json"), entity.dump());
        roots.push_back(entityId + ".json");
    }
    const json scene = {{"name", "Level"},
                        {"uuid", "5d6f4a0e-1b2c-4d3e-8f90-0123456789ab"},
                        {"entities", roots},
                        {"type", "Corvantis::Scene"}};
    TempDir::WriteFile(project / "data/level.json", scene.dump());
    // As before the drivers were made: the load has to write them all.
    Corvantis::Project::Assets::Registry::assets.clear();
    TempDir::WriteFile(project.RegistryFile(), "null");

    FileWrites writes(project.Path());
    ASSERT_TRUE(writes.Ok());
    // Loading the scene through the application's project serializer loads each player's driver,
    // and the registry write is batched across the whole scene: one write for six entries.
    auto loaded = Application::Get().GetProject()->serializer.LoadScene("data/level.json");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetEntities().size(), 3u);
    EXPECT_EQ(Corvantis::Project::Assets::Registry::assets.size(), 6u);
    EXPECT_EQ(writes.Count(".assetreg"), 1u);
}

// Asked to stop (SIGTERM) while a driver loads, the editor does not read the
// sequences left: they stay in the record, so nothing of the driver is lost.
TEST(AnimationDriverStop, SequencesLeftAreNotReadOnceTheEditorIsAskedToStop)
{
    // A signal once received stays received for the process.
    RunInFreshProcess([] {
        // Run in a fresh process, since the stop signal stays set for the rest of the process.
        ProjectFolder project;
        json listed = json::object();
        for (const std::string name : {"walk", "run", "jump"}) {
            Corvantis::Animation::AnimationSequence sequence(project / ("assets/" + name + ".animseq"), name);
            ASSERT_TRUE(sequence.Save());
            listed[name] = "assets/" + name + ".animseq";
        }
        // The handlers are installed first, so SIGTERM is recorded instead of ending the process.
        ASSERT_TRUE(Corvantis::Platform::ShutdownSignals::Install());
        // The signal is sent before loading, so the stop request is already set when LoadFromJson
        // begins.
        ASSERT_EQ(kill(getpid(), SIGTERM), 0);
        LogCapture log;
        AnimationDriver driver(project / "assets/hero.animdvr", "");
        driver.LoadFromJson({{"type", "Corvantis::Animation::Driver"},
                             {"version", 1},
                             {"uuid", DriverId},
                             {"name", "Hero"},
                             {"sequences", listed},
                             {"currentSequence", "walk"}});
        // No sequence is read, yet all three stay in data, and the warning gives how many were
        // left.
        EXPECT_TRUE(driver.sequences.empty());
        EXPECT_EQ(driver.data.sequences.size(), 3u);
        EXPECT_TRUE(log.Contains("The editor is closing: 3 sequences of the driver are not read", LogCapture::Warning));
    });
}
