#include "app/DocumentWriter.h"
#include "app/Application.h"
#include "app/config/EngineConfig.h"
#include "app/platform/FileStamp.h"
#include "render/material/Material.h"
#include "scene/assets/Asset.h"
#include "scene/assets/Registry.h"
#include "scene/project/Project.h"
#include "simulation/animation/AnimationDriver.h"
#include "support/FileIdentity.h"
#include "support/LogCapture.h"
#include "support/NamedCase.h"
#include "support/ProjectFolder.h"
#include "support/SettingsFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include <sys/stat.h>

namespace fs = std::filesystem;
using Corvantis::DocumentWriter;

namespace {
std::set<fs::path> listFolder(const fs::path& folder)
{
    std::set<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(folder))
        entries.insert(entry.path());
    return entries;
}
} // namespace

TEST(DocumentWriter, WritesSortedPrettyJsonWithoutFinalLineBreak)
{
    TempDir temp;
    const nlohmann::json document = {
        {"n", {1, 2}}, {"b", {{"z", 1}, {"a", nlohmann::json::array()}}}, {"a", "caf\xC3\xA9"}, {"f", 1.0}, {"g", 0.1},
    };
    ASSERT_TRUE(DocumentWriter::WriteJson(temp / "doc.json", document, 2));
    EXPECT_EQ(TempDir::ReadFile(temp / "doc.json"),
              "{\n"
              "  \"a\": \"caf\xC3\xA9\",\n"
              "  \"b\": {\n"
              "    \"a\": [],\n"
              "    \"z\": 1\n"
              "  },\n"
              "  \"f\": 1.0,\n"
              "  \"g\": 0.1,\n"
              "  \"n\": [\n"
              "    1,\n"
              "    2\n"
              "  ]\n"
              "}");

    ASSERT_TRUE(DocumentWriter::WriteJson(temp / "deep.json", {{"k", {{"x", 1}}}}, 4));
    EXPECT_EQ(TempDir::ReadFile(temp / "deep.json"), "{\n    \"k\": {\n        \"x\": 1\n    }\n}");
}

TEST(DocumentWriter, ReplacesInvalidUtf8InsteadOfFailing)
{
    TempDir temp;
    const nlohmann::json document = {{"path", "caf\xE9"}};
    ASSERT_TRUE(DocumentWriter::WriteJson(temp / "doc.json", document, 2));
    EXPECT_EQ(TempDir::ReadFile(temp / "doc.json"), "{\n  \"path\": \"caf\xEF\xBF\xBD\"\n}");
}

TEST(DocumentWriter, RefusesNumbersThatAreNotFinite)
{
    TempDir temp;
    TempDir::WriteFile(temp / "doc.json", "{}");
    LogCapture log;
    for (const double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        const nlohmann::json document = {{"slots", {{{"uvScale", {{"x", 1.0}, {"y", bad}}}}}}};
        EXPECT_FALSE(DocumentWriter::WriteJson(temp / "doc.json", document, 2));
    }
    EXPECT_EQ(TempDir::ReadFile(temp / "doc.json"), "{}");
    // The line names the key, so a user can find the value at fault.
    EXPECT_EQ(log.Count("Failed to write " + (temp / "doc.json").string() +
                            ": the key \"slots/0/uvScale/y\" holds a number that is not finite",
                        4),
              3u);
    EXPECT_EQ(DocumentWriter::FindNonFinite({{"a", {1.0, 2.0}}, {"b", {{"c", std::nan("")}}}}), "b/c");
    EXPECT_EQ(DocumentWriter::FindNonFinite(HUGE_VAL), "");
    EXPECT_EQ(DocumentWriter::FindNonFinite({{"a", {1.0, "text", nullptr, 3}}}), std::nullopt);
}

TEST(DocumentWriter, ReplacementKeepsPermissionsAndFollowsLinksOnlyWhenAsked)
{
    TempDir temp;
    // A document made private stays private, whether written one by one or by the thousand.
    for (const auto& options : {DocumentWriter::Standard, DocumentWriter::Bulk}) {
        for (const fs::perms userChosen : {fs::perms::owner_read | fs::perms::owner_write,
                                           fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read}) {
            TempDir::WriteFile(temp / "plain.txt", "old");
            fs::permissions(temp / "plain.txt", userChosen);
            ASSERT_TRUE(DocumentWriter::WriteText(temp / "plain.txt", "new", options));
            EXPECT_EQ(TempDir::ReadFile(temp / "plain.txt"), "new");
            EXPECT_EQ(fs::status(temp / "plain.txt").permissions() & fs::perms::all, userChosen);
        }
    }

    // A shared desktop file kept elsewhere through a link stays a link.
    const fs::perms userChosen = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    TempDir::WriteFile(temp / "real/shared.txt", "old");
    fs::permissions(temp / "real/shared.txt", userChosen);
    fs::create_symlink(temp / "real/shared.txt", temp / "shared.txt");
    ASSERT_TRUE(DocumentWriter::WriteText(temp / "shared.txt", "new\ntext", DocumentWriter::DesktopFile));
    EXPECT_TRUE(fs::is_symlink(temp / "shared.txt"));
    EXPECT_EQ(TempDir::ReadFile(temp / "real/shared.txt"), "new\ntext");
    EXPECT_EQ(fs::status(temp / "real/shared.txt").permissions() & fs::perms::all, userChosen);
    EXPECT_EQ(listFolder(temp / "real").size(), 1u);
}

// A file that holds the text already is not written: it keeps its identity, its
// other names (hard links) and its time, so build tools and version control see no
// change. Any other text, also of the same length, replaces it.
TEST(DocumentWriter, AFileThatHoldsTheTextAlreadyIsLeftAsItIs)
{
    const std::string large(100 * 1024, 'x');
    for (const auto& options : {DocumentWriter::Standard, DocumentWriter::Bulk}) {
        for (const std::string& text : {std::string("{\n    \"a\": 1\n}"), large}) {
            SCOPED_TRACE(std::to_string(text.size()) + (options.flush ? "" : ", bulk"));
            TempDir temp;
            TempDir::WriteFile(temp / "doc.json", text);
            fs::create_hard_link(temp / "doc.json", temp / "other-name.json");
            FileIdentity::Age(temp / "doc.json");
            const FileIdentity before = FileIdentity::Of(temp / "doc.json");
            ASSERT_TRUE(DocumentWriter::WriteText(temp / "doc.json", text, options));
            EXPECT_TRUE(FileIdentity::Of(temp / "doc.json") == before);

            std::string changed = text;
            changed[changed.size() - 2] = 'y';
            ASSERT_TRUE(DocumentWriter::WriteText(temp / "doc.json", changed, options));
            EXPECT_EQ(TempDir::ReadFile(temp / "doc.json"), changed);
            EXPECT_EQ(TempDir::ReadFile(temp / "other-name.json"), text);
            EXPECT_NE(FileIdentity::Of(temp / "doc.json").inode, before.inode);
        }
    }
}

// A file still as it was when last written (its stamp) is told by the stamp's
// digest, without being read; a file anyone changed since, removed or replaced, is
// no longer the stamped file and is compared as any other. Either way a text is
// written exactly when the file does not hold it.
TEST(DocumentWriter, AStampedFileIsToldByItsStampUntilSomeoneElseChangesIt)
{
    struct Case : NamedCase {
        std::function<void(const fs::path&)> meanwhile;
        std::string text;
        bool written;
    };
    // As version control and editors replace a file: a new one renamed over it.
    const auto replacedBy = [](std::string text) {
        return [text](const fs::path& file) {
            TempDir::WriteFile(file.string() + ".new", text);
            fs::rename(file.string() + ".new", file);
        };
    };
    const Case cases[] = {
        {{"UntouchedSameText"}, [](const fs::path&) {}, "kept", false},
        {{"UntouchedOtherText"}, [](const fs::path&) {}, "next", true},
        {{"ReplacedByAnother"}, replacedBy("else"), "kept", true},
        {{"RewrittenInPlace"},
         [](const fs::path& file) { std::ofstream(file, std::ios::binary | std::ios::app) << " and more"; },
         "kept",
         true},
        // The same file and size: only its modification time tells.
        {{"RewrittenInPlaceToTheSameSizeLater"},
         [](const fs::path& file) {
             const auto modified = fs::last_write_time(file);
             std::fstream(file, std::ios::binary | std::ios::in | std::ios::out) << "else";
             fs::last_write_time(file, modified + std::chrono::seconds(1));
         },
         "kept",
         true},
        {{"Removed"}, [](const fs::path& file) { fs::remove(file); }, "kept", true},
        {{"ReplacedByTheText"}, replacedBy("next"), "next", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir temp;
        const fs::path file = temp / "entity.json";
        Corvantis::Platform::FileStamp stamp;
        ASSERT_TRUE(DocumentWriter::WriteText(file, "kept", DocumentWriter::Bulk, &stamp));
        ASSERT_TRUE(stamp.Known());
        c.meanwhile(file);
        // Every write replaces the file with a new one.
        const std::uint64_t before = FileIdentity::Of(file).inode;

        ASSERT_TRUE(DocumentWriter::WriteText(file, c.text, DocumentWriter::Bulk, &stamp));
        EXPECT_EQ(TempDir::ReadFile(file), c.text);
        EXPECT_EQ(FileIdentity::Of(file).inode != before, c.written);
        // The stamp follows the file, so the next write of the same text writes nothing.
        const FileIdentity now = FileIdentity::Of(file);
        ASSERT_TRUE(DocumentWriter::WriteText(file, c.text, DocumentWriter::Bulk, &stamp));
        EXPECT_TRUE(FileIdentity::Of(file) == now);
    }
}

// A document's name that is a link (to a file elsewhere, to nothing, to a folder)
// gets a file of its own; whatever the link pointed to is left as it was.
TEST(DocumentWriter, DocumentsNeverWriteThroughALink)
{
    struct Case {
        const char* name;
        std::function<fs::path(const TempDir&)> makeTarget;
    };
    const Case cases[] = {
        {"file elsewhere",
         [](const TempDir& outside) {
             TempDir::WriteFile(outside / "victim.txt", "precious");
             return outside / "victim.txt";
         }},
        // Even one that holds what is written: the document is still a file of its own.
        {"file elsewhere holding the text",
         [](const TempDir& outside) {
             TempDir::WriteFile(outside / "same.txt", "null");
             return outside / "same.txt";
         }},
        {"dangling", [](const TempDir& outside) { return outside / "not-yet.txt"; }},
        {"folder",
         [](const TempDir& outside) {
             TempDir::WriteFile(outside / "folder/inside.txt", "kept");
             return outside / "folder";
         }},
    };
    for (const auto& options : {DocumentWriter::Standard, DocumentWriter::Bulk}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (options.flush ? "" : ", bulk"));
            TempDir project;
            TempDir outside;
            const fs::path target = c.makeTarget(outside);
            fs::create_symlink(target, project / ".assetreg");
            const auto before = TempDir::Snapshot(outside.Path());
            LogCapture log;

            ASSERT_TRUE(DocumentWriter::WriteJson(project / ".assetreg", nullptr, 4, options));
            EXPECT_FALSE(fs::is_symlink(project / ".assetreg"));
            EXPECT_EQ(TempDir::ReadFile(project / ".assetreg"), "null");
            EXPECT_EQ(TempDir::Snapshot(outside.Path()), before);
            EXPECT_EQ(listFolder(project.Path()), std::set<fs::path>{project / ".assetreg"});
            EXPECT_TRUE(log.Contains((project / ".assetreg").string() +
                                         " is a link: it is replaced by a file of "
                                         "its own",
                                     spdlog::level::warn));
        }
    }
}

TEST(DocumentWriter, FailureIsReportedAndLeavesTheFolderAsItWas)
{
    struct Case {
        const char* name;
        std::function<fs::path(const TempDir&)> prepare;
    };
    const Case cases[] = {
        {"missing folder", [](const TempDir& temp) { return temp / "missing/doc.json"; }},
        {"a folder of that name",
         [](const TempDir& temp) {
             TempDir::WriteFile(temp / "doc.json/inside.txt", "kept");
             return temp / "doc.json";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir temp;
        const fs::path file = c.prepare(temp);
        const auto before = listFolder(temp.Path());
        LogCapture log;

        EXPECT_FALSE(DocumentWriter::WriteJson(file, {{"a", 1}}, 2));
        EXPECT_TRUE(log.Contains("Failed to write " + file.string(), spdlog::level::err));
        EXPECT_EQ(listFolder(temp.Path()), before);
    }
}

// Each document the editor rewrites, saved where a cloned project put a link to a
// file elsewhere, replaces the link and leaves that file as it was. The project's
// settings and packages files, which the project file names by path, are refused
// instead: a path that leads out of the project is never written.
TEST(DocumentWriter, EveryDocumentKindReplacesALinkInsteadOfWritingThroughIt)
{
    const std::string Id = "9a7c2f4e-1b3d-4e5f-8a6b-7c8d9e0f1a2b";
    struct Case {
        const char* document;
        // The document's path below the project folder (or the settings folder).
        std::string file;
        std::function<bool()> save;
        // Refused, leaving the link, rather than replacing it.
        bool refused = false;
    };
    SettingsFolder settings;
    ProjectFolder project;
    const auto open = [] { return Application::Get().GetProject(); };
    const Case cases[] = {
        {"asset registry", ".assetreg",
         [&] {
             const Corvantis::Project::Assets::Asset asset(Id, "Stone", project / "assets/stone.crvmat",
                                                           "Corvantis::Material", 1);
             return Corvantis::Project::Assets::Registry::FindByUUID(Id) != nullptr;
         }},
        {"project file", "project.corvantis", [&] { return open()->projectFile->Save(); }},
        {"project settings", "settings.corv", [&] { return open()->SaveSettings(); }, true},
        {"project packages", "package-settings.corv", [&] { return open()->SavePackages(); }, true},
        {"material", "assets/stone.crvmat",
         [&] { return Corvantis::Material::Material(project / "assets/stone.crvmat", "Stone", Id).Save(); }},
        {"animation driver", "assets/hero.animdvr",
         [&] {
             return Corvantis::Animation::AnimationDriver::Create(project / "assets/hero.animdvr", "Hero") != nullptr;
         }},
        {"animation sequence", "assets/walk.animseq",
         [&] { return Corvantis::Animation::AnimationSequence(project / "assets/walk.animseq", "walk").Save(); }},
        {"editor settings", "settings.json", [] { return Corvantis::EngineConfig::Get().Save(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        const fs::path file = (c.file == "settings.json" ? settings.Path() : project.Path()) / c.file;
        TempDir outside;
        TempDir::WriteFile(outside / "victim", "precious");
        fs::remove(file);
        fs::create_symlink(outside / "victim", file);
        LogCapture log;

        EXPECT_EQ(c.save(), !c.refused);
        EXPECT_EQ(TempDir::ReadFile(outside / "victim"), "precious");
        if (c.refused) {
            EXPECT_TRUE(fs::is_symlink(file));
            EXPECT_TRUE(log.Contains("it leads outside the project folder", LogCapture::Error));
            continue;
        }
        EXPECT_EQ(fs::symlink_status(file).type(), fs::file_type::regular);
        EXPECT_NO_THROW(nlohmann::json::parse(TempDir::ReadFile(file)));
    }
}
