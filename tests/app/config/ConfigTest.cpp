/*
 * Runs the JSON config base through a small three-field record whose subclass logs each hook it
 * receives. Each test points a document at a file in a fresh temporary folder and writes whatever
 * text the case needs. It then calls Load, Save or Recreate and checks four things: the returned
 * flag, the record in memory, the bytes on disk and the captured log lines. Steps registered with
 * AddMigration bring older files up one version at a time before the record is read. Recreate
 * moves the old entry to the first free backup name, then writes the defaults. The error dialog is
 * filled only for documents built with showErrorDialog set.
 */
#include "app/config/Config.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace fs = std::filesystem;
using Corvantis::GUI::ConfigErrorDialog;

namespace {

// Its defaults are what a recreated document holds and writes as DefaultText. The defaulted
// equality lets the tests compare whole records in one check.
struct Sample {
    int version = 3;
    std::string name = "sample";
    int count = 0;

    bool operator==(const Sample&) const = default;
};

// nlohmann objects keep their keys sorted, so every expected text here lists count, name, version
// in that order, whatever order is written here.
void to_json(nlohmann::json& json, const Sample& sample)
{
    json = {{"version", sample.version}, {"name", sample.name}, {"count", sample.count}};
}

// at() throws when a key is absent, which gives the "key '...' not found" messages the failure
// cases look for. get_to throws when the JSON kind does not match the field.
void from_json(const nlohmann::json& json, Sample& sample)
{
    json.at("version").get_to(sample.version);
    json.at("name").get_to(sample.name);
    json.at("count").get_to(sample.count);
}

// A document at version 3 that records which hooks ran.
class SampleDocument : public Corvantis::Config<Sample> {
public:
    // Version 3 is current, so files at 1 or 2 pass through the registered migrations. withDialog
    // decides whether Load reports into a dialog or into the log.
    explicit SampleDocument(fs::path path, bool withDialog = false) : Config(std::move(path))
    {
        currentVersion = 3;
        showErrorDialog = withDialog;
    }

    // Records hook names in call order, so a test can check both which hooks ran and their
    // sequence.
    std::vector<std::string> hooks;

protected:
    void OnDefaultsCreated() override
    {
        hooks.push_back("defaults");
        // The 7 shows up in the created file, proving that this hook runs before the defaults are
        // written.
        data.count = 7;
    }
    // Recreate calls these two hooks, but not OnDefaultsCreated, which is why a recreated file
    // holds count 0.
    void OnBeforeRecreate() override { hooks.push_back("before"); }
    void OnAfterRecreate() override { hooks.push_back("after"); }
};

// Defaults dumped with a two-space indent and sorted keys, with no trailing newline. This is the
// exact text Recreate writes.
const char* const DefaultText = "{\n  \"count\": 0,\n  \"name\": \"sample\",\n  \"version\": 3\n}";

} // namespace

TEST(Config, MissingFileIsCreatedFromDefaultsAndHook)
{
    TempDir temp;
    SampleDocument document(temp / "doc.json");
    ASSERT_TRUE(document.Load(nullptr));
    EXPECT_EQ(document.hooks, std::vector<std::string>{"defaults"});
    EXPECT_EQ(TempDir::ReadFile(temp / "doc.json"), "{\n  \"count\": 7,\n  \"name\": \"sample\",\n  \"version\": 3\n}");

    // A second document on the now existing file reads what the first wrote and fires no hook,
    // since defaults are only created when the file is missing.
    SampleDocument again(temp / "doc.json");
    ASSERT_TRUE(again.Load(nullptr));
    EXPECT_EQ(again.data, document.data);
    EXPECT_TRUE(again.hooks.empty());
}

TEST(Config, AcceptsByteOrderMarkAndCrLf)
{
    TempDir temp;
    // The byte order mark and the CRLF line ends must both be passed over by the reader.
    TempDir::WriteFile(temp / "doc.json",
                       "\xEF\xBB\xBF{\r\n\"count\": 4,\r\n\"name\": \"x\",\r\n\"version\": 3\r\n}\r\n");
    SampleDocument document(temp / "doc.json");
    ASSERT_TRUE(document.Load(nullptr));
    EXPECT_EQ(document.data, (Sample{3, "x", 4}));
}

TEST(Config, UnreadableDocumentIsReportedAndNothingChanges)
{
    struct Case {
        std::string content;
        const char* error;
        // Set when the file has no "version", so it counts as version 1. Version 1 is below 3, so
        // a missing-migration line is logged before the two error lines.
        bool belowCurrentVersion = false;
    };
    const Case cases[] = {
        {"", "parse error"},
        {"{\"version\": 1e300, \"name\": \"x\", \"count\": 1}", "number 1e+300 is out of range for key 'version'"},
        {"{\"version\": 3, \"name\": \"x\", \"count\": 1, \"deep\": " + std::string(100000, '[') +
             std::string(100000, ']') + "}",
         "the document is nested deeper than 512 levels"},
        {"[]", "must be a JSON object, but is array"},
        {"null", "must be a JSON object, but is null"},
        {"42", "must be a JSON object, but is number"},
        {"{\"version\": 3, \"name\": \"x\"", "parse error"},
        {"{\"version\": 3, \"name\": \"x\"}", "key 'count' not found"},
        {"{\"version\": 3, \"name\": 5, \"count\": 1}", "type must be string, but is number"},
        {"{\"version\": \"3\", \"name\": \"x\", \"count\": 1}", "type must be number, but is string"},
        {"{\"version\": 3, \"name\": \"x\", \"count\": 1,}", "parse error"},
        {"{\"version\": 3, \"name\": \"x\", \"count\": 1} {}", "parse error"},
        {"// note\n{\"version\": 3, \"name\": \"x\", \"count\": 1}", "parse error"},
        // No "version": counts as the first version, then the record still needs it.
        {"{\"name\": \"x\", \"count\": 1}", "key 'version' not found", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        TempDir temp;
        TempDir::WriteFile(temp / "doc.json", c.content);
        SampleDocument document(temp / "doc.json");
        // Set before Load so the test can show that a failed load assigns nothing, not even the
        // fields that did parse.
        document.data.name = "kept";
        LogCapture log;

        EXPECT_FALSE(document.Load(nullptr));
        EXPECT_EQ(document.data.name, "kept");
        EXPECT_EQ(TempDir::ReadFile(temp / "doc.json"), c.content);
        auto lines = log.Lines();
        // Drops the migration line, so every case is left with the same two error lines to check.
        if (c.belowCurrentVersion) {
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(lines[0].message, "Unknown config migration for version 1");
            lines.erase(lines.begin());
        }
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].level, spdlog::level::err);
        EXPECT_EQ(lines[0].message,
                  "Failed to load config file: doc.json. Delete the config file or fix the following:");
        EXPECT_EQ(lines[1].level, spdlog::level::err);
        // Only a substring is checked, so the wording around the library's message may vary.
        EXPECT_NE(lines[1].message.find(c.error), std::string::npos) << lines[1].message;
    }
}

// A FIFO would block the read, and with it start-up, until some writer came.
TEST(Config, FileThatIsNotRegularIsRefusedWithoutWaitingOnIt)
{
    TempDir temp;
    TempDir::MakeFifo(temp / "doc.json");
    SampleDocument document(temp / "doc.json");
    LogCapture log;

    EXPECT_FALSE(document.Load(nullptr));
    // The type is checked before the file is opened, so the open never blocks on the FIFO.
    EXPECT_TRUE(log.Contains("Cannot read the file: it is not a regular file", spdlog::level::err));
    EXPECT_TRUE(document.hooks.empty());
    // The refused FIFO is left in place, untouched.
    EXPECT_EQ(fs::status(temp / "doc.json").type(), fs::file_type::fifo);
}

TEST(Config, ExistingEntryThatIsNoFileIsNotReplacedButSetAsideOnRecreate)
{
    TempDir temp;
    // Writing a file inside "doc.json" makes that entry a directory, not a file.
    TempDir::WriteFile(temp / "doc.json/inside.txt", "kept");
    SampleDocument document(temp / "doc.json");
    LogCapture log;

    EXPECT_FALSE(document.Load(nullptr));
    EXPECT_TRUE(log.Contains("Failed to load config file: doc.json", spdlog::level::err));
    EXPECT_TRUE(document.hooks.empty());
    EXPECT_TRUE(fs::is_directory(temp / "doc.json"));

    // Recreating must not lose what is there either: it is set aside as it stands.
    EXPECT_TRUE(document.Recreate());
    // The whole directory was renamed aside with its contents, not copied or emptied.
    EXPECT_EQ(TempDir::ReadFile(temp / "doc.json.bak/inside.txt"), "kept");
    // symlink_status makes sure the new entry is a real file, not a link to the backup.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(temp / "doc.json")));
}

TEST(Config, MigratesOlderDocumentsStepByStep)
{
    // Step 1 marks the name, step 2 adds ten to the count.
    struct Case {
        // A case gives the file's version, the steps registered, and the record expected after the
        // load. unknownStep is the version whose step is missing and gets logged; rewritten says
        // whether Load saved the migrated result.
        const char* name;
        int fileVersion;
        std::vector<int> steps;
        Sample expected;
        std::optional<int> unknownStep;
        bool rewritten;
    };
    // Cases: from version 1 with both steps, the name gains "!" and the count becomes 11 at
    // version 3. With only step 2, the load stops at once at version 1 and leaves the file alone.
    // With only step 1, it reaches version 2, logs the missing step 2 and rewrites the file.
    // Version 5 is newer than this build: nothing runs and nothing is rewritten.
    const Case cases[] = {
        {"every step present", 1, {1, 2}, {3, "x!", 11}, std::nullopt, true},
        {"first step missing", 1, {2}, {1, "x", 1}, 1, false},
        {"stops at a missing step", 1, {1}, {2, "x!", 1}, 2, true},
        {"newer than this build", 5, {1, 2}, {5, "x", 1}, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir temp;
        // The "unknown" key shows that a rewrite drops keys the record does not hold.
        const nlohmann::json stored = {{"version", c.fileVersion}, {"name", "x"}, {"count", 1}, {"unknown", true}};
        const std::string original = stored.dump(2);
        TempDir::WriteFile(temp / "doc.json", original);
        SampleDocument document(temp / "doc.json");
        for (int step : c.steps) {
            // The step is captured by value and registered under the version it upgrades from. It
            // receives the whole parsed document.
            document.AddMigration(step, [step](nlohmann::json& json) {
                if (step == 1)
                    json["name"] = json["name"].get<std::string>() + "!";
                else
                    json["count"] = json["count"].get<int>() + 10;
            });
        }
        LogCapture log;

        ASSERT_TRUE(document.Load(nullptr));
        EXPECT_EQ(document.data, c.expected);
        if (c.unknownStep) {
            EXPECT_EQ(log.Lines().size(), 1u);
            EXPECT_TRUE(log.Contains("Unknown config migration for version " + std::to_string(*c.unknownStep),
                                     spdlog::level::err));
        } else {
            EXPECT_TRUE(log.Lines().empty());
        }
        const std::string onDisk = TempDir::ReadFile(temp / "doc.json");
        if (c.rewritten)
            EXPECT_EQ(nlohmann::json::parse(onDisk), nlohmann::json(c.expected));
        else
            EXPECT_EQ(onDisk, original);

        // A later save keeps the version read and drops keys this build does not know.
        ASSERT_TRUE(document.Save());
        // Even when Load left the file alone, Save writes the record as read, so the "unknown" key
        // is gone afterwards.
        EXPECT_EQ(nlohmann::json::parse(TempDir::ReadFile(temp / "doc.json")), nlohmann::json(c.expected));
    }
}

TEST(Config, FailingMigrationStepIsALoadFailure)
{
    TempDir temp;
    const std::string original = "{\"version\": 2, \"name\": \"x\", \"count\": 1}";
    TempDir::WriteFile(temp / "doc.json", original);
    SampleDocument document(temp / "doc.json");
    // An exception from a step makes Load return false, logs its message, and leaves both the
    // record and the file as they were.
    document.AddMigration(2, [](nlohmann::json&) { throw std::runtime_error("step two broke"); });
    LogCapture log;

    EXPECT_FALSE(document.Load(nullptr));
    EXPECT_TRUE(log.Contains("step two broke", spdlog::level::err));
    EXPECT_EQ(document.data, Sample{});
    EXPECT_EQ(TempDir::ReadFile(temp / "doc.json"), original);
}

TEST(Config, LaterStepReplacesEarlierOneForTheSameVersion)
{
    TempDir temp;
    TempDir::WriteFile(temp / "doc.json", "{\"version\": 2, \"name\": \"x\", \"count\": 1}");
    SampleDocument document(temp / "doc.json");
    // Registering twice for version 2 keeps only the second step, so the count ends at 200, not
    // 100 or 200 after 100.
    document.AddMigration(2, [](nlohmann::json& json) { json["count"] = 100; });
    document.AddMigration(2, [](nlohmann::json& json) { json["count"] = 200; });
    ASSERT_TRUE(document.Load(nullptr));
    EXPECT_EQ(document.data.count, 200);
}

TEST(Config, RecreateKeepsTheBrokenFileAsBackupBesideEveryEarlierOne)
{
    TempDir temp;
    TempDir::WriteFile(temp / "doc.json", "{ broken");
    TempDir::WriteFile(temp / "doc.json.bak", "an older backup");
    SampleDocument document(temp / "doc.json");
    // Recreate resets the record to defaults and does not keep this in-memory change, as the check
    // against Sample{} below shows.
    document.data.count = 99;
    LogCapture log;

    ASSERT_TRUE(document.Recreate());
    EXPECT_EQ(document.hooks, (std::vector<std::string>{"before", "after"}));
    EXPECT_TRUE(log.Contains("Recreate config", spdlog::level::info));
    EXPECT_EQ(document.data, Sample{});
    EXPECT_EQ(TempDir::ReadFile(temp / "doc.json"), DefaultText);
    // No copy is ever replaced: the new one takes the first free number.
    EXPECT_EQ(TempDir::ReadFile(temp / "doc.json.bak"), "an older backup");
    // "doc.json.bak" is taken, so the broken file goes to ".bak.1"; the second Recreate below goes
    // to ".bak.2".
    EXPECT_EQ(TempDir::ReadFile(temp / "doc.json.bak.1"), "{ broken");

    TempDir::WriteFile(temp / "doc.json", "{ broken again");
    ASSERT_TRUE(document.Recreate());
    EXPECT_EQ(TempDir::ReadFile(temp / "doc.json.bak"), "an older backup");
    EXPECT_EQ(TempDir::ReadFile(temp / "doc.json.bak.1"), "{ broken");
    EXPECT_EQ(TempDir::ReadFile(temp / "doc.json.bak.2"), "{ broken again");

    // A first backup takes the plain name.
    TempDir fresh;
    // The file cannot load, but Recreate does not need a prior load.
    TempDir::WriteFile(fresh / "doc.json", "[]");
    SampleDocument other(fresh / "doc.json");
    ASSERT_TRUE(other.Recreate());
    EXPECT_EQ(TempDir::ReadFile(fresh / "doc.json.bak"), "[]");
    EXPECT_FALSE(fs::exists(fresh / "doc.json.bak.1"));
}

TEST(Config, ErrorDialogIsFilledOnlyForDocumentsThatShowIt)
{
    TempDir temp;
    // This file has a version but neither "name" nor "count", so from_json fails on "name".
    TempDir::WriteFile(temp / "doc.json", "{\"version\": 3}");
    ConfigErrorDialog dialog;
    {
        SampleDocument quiet(temp / "doc.json", false);
        LogCapture log;
        EXPECT_FALSE(quiet.Load(&dialog));
        EXPECT_FALSE(dialog.open);
        EXPECT_TRUE(dialog.fileName.empty());
        // Without the dialog flag the failure goes to the log as the usual two lines, and the
        // dialog stays untouched.
        EXPECT_EQ(log.Lines().size(), 2u);
    }

    auto shown = std::make_shared<SampleDocument>(temp / "doc.json", true);
    LogCapture log;
    EXPECT_FALSE(shown->Load(&dialog));
    // With the flag set, the error goes into the dialog instead of the log.
    EXPECT_TRUE(log.Lines().empty());
    ASSERT_TRUE(dialog.open);
    EXPECT_EQ(dialog.fileName, "doc.json");
    EXPECT_NE(dialog.error.find("key 'name' not found"), std::string::npos) << dialog.error;
    ASSERT_TRUE(dialog.recreate);

    // The action outlives the caller's pointer and recreates the document.
    std::weak_ptr<SampleDocument> weak = shown;
    // The weak pointer staying alive after reset shows the dialog's recreate action holds its own
    // reference to the document.
    shown.reset();
    ASSERT_FALSE(weak.expired());
    dialog.recreate();
    EXPECT_EQ(TempDir::ReadFile(temp / "doc.json"), DefaultText);
    EXPECT_EQ(TempDir::ReadFile(temp / "doc.json.bak"), "{\"version\": 3}");
}

TEST(Config, ErrorDialogWithoutSharedOwnerOffersNoRecreate)
{
    TempDir temp;
    TempDir::WriteFile(temp / "first.json", "[]");
    TempDir::WriteFile(temp / "second.json", "{");
    ConfigErrorDialog dialog;
    auto first = std::make_shared<SampleDocument>(temp / "first.json", true);
    ASSERT_FALSE(first->Load(&dialog));
    ASSERT_TRUE(dialog.recreate);

    // A second failure before the user answered replaces the first one.
    SampleDocument second(temp / "second.json", true);
    // This document lives on the stack and has no shared owner, so it can give no recreate action.
    // Its failure overwrites the earlier dialog contents, action included.
    EXPECT_FALSE(second.Load(&dialog));
    EXPECT_TRUE(dialog.open);
    EXPECT_EQ(dialog.fileName, "second.json");
    EXPECT_NE(dialog.error.find("parse error"), std::string::npos);
    EXPECT_FALSE(dialog.recreate);
}

TEST(Config, FailedSaveReturnsFalseAndKeepsTheOldFile)
{
    TempDir temp;
    SampleDocument document(temp / "doc.json");
    ASSERT_TRUE(document.Load(nullptr));
    const std::string before = TempDir::ReadFile(temp / "doc.json");

    // A file-size limit makes the write fail even for a privileged user, for whom
    // a read-only folder would not.
    std::signal(SIGXFSZ, SIG_IGN);
    // The old limit is saved so it can be put back right after Save, before any assertion could
    // leave the test early.
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit limit = previous;
    // Eight bytes over the current file size: the new text, with its 200-character name, is
    // larger, so the write fails partway. SIGXFSZ was set to be ignored above, so the process is
    // not killed and the write reports an error.
    limit.rlim_cur = before.size() + 8;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    document.data.name = std::string(200, 'n');
    LogCapture log;
    const bool saved = document.Save();
    setrlimit(RLIMIT_FSIZE, &previous);

    EXPECT_FALSE(saved);
    EXPECT_TRUE(log.Contains("Failed to write " + (temp / "doc.json").string(), spdlog::level::err));
    EXPECT_EQ(TempDir::ReadFile(temp / "doc.json"), before);
    // A single entry in the folder means the partly written temporary file was removed.
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.Path()), fs::directory_iterator()), 1);
}
