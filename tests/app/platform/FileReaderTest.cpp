/*
 * Tests FileReader, which reads a named file inside an opened folder, or a full path when given no
 * folder, into a caller's buffer and returns an Outcome telling whether it was read or why not,
 * and FileLimits, which sets the document bound and words refusals. The last test goes further:
 * each document reader of the application is given a 3 GiB file among good ones and must refuse
 * it, log why and carry on. Files are grown with resize_file, so large sizes cost no disk.
 */
#include "app/platform/FileReader.h"
#include "app/Application.h"
#include "app/platform/FileLimits.h"
#include "render/material/Material.h"
#include "scene/SceneManager.h"
#include "scene/assets/Registry.h"
#include "scene/project/Project.h"
#include "simulation/animation/AnimationDriver.h"
#include "support/LogCapture.h"
#include "support/ProjectFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace fs = std::filesystem;
using Corvantis::Platform::FileReader;
using Outcome = FileReader::Outcome;
using Links = FileReader::Links;

TEST(FileReader, ReadsByNameInsideItsFolderAndTellsWhyNot)
{
    TempDir temp;
    // At 100000 bytes it is well past any small first read, so a reader that stopped early would
    // show.
    const std::string large(100000, 'x');
    TempDir::WriteFile(temp / "large.json", large);
    TempDir::WriteFile(temp / "small.json", "{}");
    fs::create_symlink(temp / "small.json", temp / "link.json");
    fs::create_directory(temp / "folder.json");
    ASSERT_EQ(::mkfifo((temp / "pipe.json").c_str(), 0600), 0);

    const FileReader folder(temp.Path());
    ASSERT_TRUE(folder.IsOpen());
    struct Case {
        const char* name;
        Links links;
        Outcome outcome;
        std::string text;
        // NoLimit by default; cases that test the bound set their own limit.
        std::size_t limit = FileReader::NoLimit;
    };
    // The last two cases show the limit is inclusive: a limit equal to the 100000-byte size reads
    // the file, 99999 gives TooLarge.
    const Case cases[] = {
        {"large.json", Links::Refuse, Outcome::Read, large},
        {"small.json", Links::Refuse, Outcome::Read, "{}"},
        {"link.json", Links::Refuse, Outcome::Link, ""},
        {"link.json", Links::Follow, Outcome::Read, "{}"},
        // Neither waits for a writer nor reads a folder.
        {"pipe.json", Links::Follow, Outcome::NotRegular, ""},
        {"folder.json", Links::Follow, Outcome::NotRegular, ""},
        {"missing.json", Links::Follow, Outcome::Missing, ""},
        // A limit the file stays within, one it is over.
        {"large.json", Links::Refuse, Outcome::Read, large, large.size()},
        {"large.json", Links::Refuse, Outcome::TooLarge, "", large.size() - 1},
    };
    // One buffer for every read, as a scene load uses it.
    std::string text = "left over from before";
    // The buffer is reset to "stale" each time, so a Read must overwrite it; for other outcomes
    // its content is not checked.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.links == Links::Refuse ? " refusing links" : ""));
        text.assign("stale");
        EXPECT_EQ(folder.Read(c.name, c.links, text, c.limit), c.outcome);
        if (c.outcome == Outcome::Read) {
            EXPECT_EQ(text, c.text);
        }
    }
}

TEST(FileReader, WithoutAFolderNamesArePaths)
{
    TempDir temp;
    TempDir::WriteFile(temp / "scene.json", "scene");
    // A reader made without a folder is open and takes each name as a path.
    const FileReader paths;
    EXPECT_TRUE(paths.IsOpen());
    std::string text;
    EXPECT_EQ(paths.Read((temp / "scene.json").string(), Links::Follow, text), Outcome::Read);
    EXPECT_EQ(text, "scene");

    const FileReader missing(temp / "no-such-folder");
    EXPECT_FALSE(missing.IsOpen());
    // A reader whose folder could not be opened reports so, and every Read then returns Failed.
    EXPECT_EQ(missing.Read("scene.json", Links::Follow, text), Outcome::Failed);
}

TEST(FileReader, ReadsWholeFilesWhateverTheBufferHeldBefore)
{
    TempDir temp;
    const std::string big(100000, 'b');
    TempDir::WriteFile(temp / "big", big);
    TempDir::WriteFile(temp / "small", "small");
    TempDir::WriteFile(temp / "empty", "");
    const FileReader folder(temp.Path());
    std::string text;
    // One buffer for all, as a scan reads them: larger, smaller and empty in turn.
    for (const auto& [name, content] : std::vector<std::pair<std::string, std::string>>{
             {"small", "small"}, {"big", big}, {"small", "small"}, {"empty", ""}, {"big", big}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(folder.Read(name, Links::Follow, text), Outcome::Read);
        EXPECT_EQ(text, content);
    }
    // Files whose status tells no size still are read to their end.
    EXPECT_EQ(FileReader().Read("/proc/self/status", Links::Follow, text), Outcome::Read);
    EXPECT_NE(text.find("VmRSS"), std::string::npos);
    // A limit of 1000 against the 100000-byte file refuses it.
    EXPECT_EQ(folder.Read("big", Links::Follow, text, 1000), Outcome::TooLarge);
}

// A document far over the bound (a sparse file: it costs no disk) is refused from
// its size before anything is allocated, and the reason gives its size.
TEST(FileReader, DocumentsOverTheBoundAreRefusedBeforeTheyAreRead)
{
    using Corvantis::Platform::FileLimits;
    TempDir temp;
    struct Case {
        const char* name;
        std::uint64_t size;
        Outcome outcome;
    };
    // The bound is inclusive: a file of exactly FileLimits::Document bytes is read, one byte more
    // is refused.
    const Case cases[] = {
        {"at the bound.json", FileLimits::Document, Outcome::Read},
        {"one byte over.json", FileLimits::Document + 1, Outcome::TooLarge},
        {"three gib.json", 3ull << 30, Outcome::TooLarge},
    };
    const FileReader folder(temp.Path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty file then extended by resize_file holds a hole of the given size.
        TempDir::WriteFile(temp / c.name, "");
        fs::resize_file(temp / c.name, c.size);
        std::string text = "kept";
        const Outcome read = folder.ReadDocument(c.name, text);
        EXPECT_EQ(read, c.outcome);
        if (read == Outcome::Read) {
            EXPECT_EQ(text.size(), c.size);
            continue;
        }
        // On refusal the buffer keeps "kept", showing nothing was read into it.
        EXPECT_EQ(text, "kept") << "nothing is read of a file over the bound";
        EXPECT_EQ(folder.Explain(read, c.name, FileLimits::Document),
                  FileLimits::TooLarge(c.size, FileLimits::Document));
    }
    // 3 << 30 is 3221225472 bytes, which is 3221225472 / 2^30 = 3.0 GiB; the bound is shown as
    // 64.0 MiB.
    EXPECT_EQ(FileLimits::TooLarge(3ull << 30, FileLimits::Document),
              "it is 3.0 GiB (3221225472 bytes), more than the 64.0 MiB allowed");
    // Other outcomes are told as Describe tells them.
    EXPECT_EQ(folder.Explain(Outcome::Missing, "none.json", FileLimits::Document), "no such file");
}

TEST(FileLimits, SizesAreToldInTheLargestFittingUnit)
{
    using Corvantis::Platform::FileLimits;
    // Below 1024 sizes are whole bytes; above, one decimal in the largest unit up to TiB: 1536 /
    // 1024 = 1.5 KiB, and (5 << 40) * 2048 = 5 * 2^51 bytes stays in TiB as 10240.0.
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0 B"},        {1023, "1023 B"},          {1024, "1.0 KiB"},
        {1536, "1.5 KiB"}, {64ull << 20, "64.0 MiB"}, {(5ull << 40) * 2048, "10240.0 TiB"},
    };
    for (const auto& [size, text] : cases)
        EXPECT_EQ(FileLimits::Bytes(size), text) << size;
}

// Each reader of a user's document, given a file of 3 GiB (sparse: it costs no
// disk) among good ones, refuses it from its size with a line naming the file and
// its size, and goes on with the rest.
TEST(FileReader, EveryDocumentReaderRefusesAFileOverTheBoundAndGoesOn)
{
    using Corvantis::Platform::FileLimits;
    using Corvantis::Project::Assets::Registry;
    // One id used by the registry scan and the scene cases to find the good file they add.
    const std::string Id = "1c2b3a4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d";
    const std::string tooLarge = FileLimits::TooLarge(3ull << 30, FileLimits::Document);
    struct Case {
        const char* reader;
        // The large file, below the project folder.
        std::string file;
        // Runs the reader; true when it went on with the good files.
        std::function<bool(const fs::path& root)> read;
        // What the log (or, before the log exists, the console) says, {} standing
        // for the large file's path.
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"animation sequence of a driver",
         "assets/big.animseq",
         [](const fs::path& root) {
             // A good sequence saved beside the large one, so the driver has something to go on
             // with.
             Corvantis::Animation::AnimationSequence walk(root / "assets/walk.animseq", "walk");
             const nlohmann::json driver = {
                 {"type", "Corvantis::Animation::Driver"},
                 {"version", 1},
                 {"uuid", ""},
                 {"name", "Hero"},
                 {"sequences", {{"big", "assets/big.animseq"}, {"walk", "assets/walk.animseq"}}},
                 {"currentSequence", "walk"}};
             TempDir::WriteFile(root / "assets/hero.animdvr", driver.dump());
             const auto opened =
                 walk.Save() ? Corvantis::Animation::AnimationDriver::Open(root / "assets/hero.animdvr") : nullptr;
             // Going on means the driver opened with only the walk sequence kept and a current
             // sequence set.
             return opened && opened->sequences.size() == 1 && opened->current != nullptr;
         },
         {"Failed to load config file: big.animseq", "Cannot read the file: " + tooLarge}},
        {"material",
         "assets/big.crvmat",
         [](const fs::path& root) {
             // The large file is the material itself, so here a false ReadRecord is the expected
             // result.
             return !Corvantis::Material::Material(root / "assets/big.crvmat", "", "").ReadRecord();
         },
         {"Cannot read the material file {}: " + tooLarge}},
        {"asset registry",
         ".assetreg",
         [](const fs::path& root) { return !Registry::Get().Load(root / ".assetreg"); },
         {"Cannot read the asset registry {}: " + tooLarge}},
        {"asset folder scan",
         "assets/big.crvmat",
         [&Id](const fs::path& root) {
             TempDir::WriteFile(root / "assets/stone.crvmat", "{\"uuid\": \"" + Id + "\"}");
             // The scan must skip big.crvmat and still register stone.crvmat, found by its uuid.
             return Registry::Get().Refresh() && Registry::assets.size() == 1 && Registry::FindByUUID(Id) != nullptr;
         },
         {"Skipping asset file '{}': " + tooLarge}},
        {"project settings",
         "settings.corv",
         [](const fs::path&) {
             // A name set beforehand must survive LoadSettings when settings.corv is refused.
             auto& project = *Application::Get().GetProject();
             project.settings.productName = "Kept";
             project.LoadSettings();
             return project.settings.productName == "Kept";
         },
         {"Failed to load project settings from '{}': " + tooLarge}},
        {"entity file of a scene",
         "data/entities/" + Id + ".json",
         [&Id](const fs::path& root) {
             const nlohmann::json scene = {{"name", "Level"},
                                           {"uuid", "5d6f4a0e-1b2c-4d3e-8f90-0123456789ab"},
                                           {"entities", nlohmann::json::array({Id + ".json"})},
                                           {"type", "Corvantis::Scene"}};
             TempDir::WriteFile(root / "data/level.json", scene.dump());
             auto loaded = SceneSerializer(root, nullptr).LoadScene("data/level.json");
             // The scene loads, its one listed entity file skipped, so it holds no entities.
             return loaded && loaded->GetEntities().empty();
         },
         {"Skipped the entity file '" + Id + ".json' listed in 'level.json': " + tooLarge}},
        {"scene looked up by name",
         "data/big.json",
         [](const fs::path& root) {
             TempDir::WriteFile(root / "data/level.json", R"({"name": "Level", "uuid": "found"})");
             // The lookup skips data/big.json and still finds the scene named "Level".
             return SceneManager::FindSceneIdByName(root / "data", "Level") == "found";
         },
         {"Failed to read: \"{}\" (" + tooLarge + ")"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reader);
        // A fresh project folder per case keeps one reader's files from reaching another.
        ProjectFolder project;
        const fs::path large = project / c.file;
        TempDir::WriteFile(large, "");
        fs::resize_file(large, 3ull << 30);
        LogCapture log;
        // Standard output is captured as well, since some lines are written to the console before
        // the log exists.
        testing::internal::CaptureStdout();
        const bool wentOn = c.read(project.Path());
        const std::string console = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(wentOn);
        for (std::string line : c.lines) {
            // Only the first "{}" is replaced, by the large file's full path.
            if (const auto at = line.find("{}"); at != std::string::npos)
                line.replace(at, 2, large.string());
            EXPECT_TRUE(log.Contains(line) || console.find(line) != std::string::npos) << line;
        }
    }
}
