#include "app/DocumentWriter.h"
#include "app/Application.h"
#include "app/config/EngineConfig.h"
#include "app/platform/FileReader.h"
#include "app/platform/FileStamp.h"
#include "render/material/Material.h"
#include "scene/assets/Asset.h"
#include "scene/assets/Registry.h"
#include "scene/project/Project.h"
#include "simulation/animation/AnimationDriver.h"
#include "support/FileIdentity.h"
#include "support/FreshProcess.h"
#include "support/LogCapture.h"
#include "support/NamedCase.h"
#include "support/ProjectFolder.h"
#include "support/SettingsFolder.h"
#include "support/TempDir.h"
#include "support/TracedFileCalls.h"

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
    ASSERT_TRUE(DocumentWriter::WriteText(temp / "shared.txt", "new\ntext", DocumentWriter::UserFile));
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
        // A new file of the same size renamed over it and given its time, as cp -p,
        // rsync -t and tar leave it: only its identity tells.
        {{"ReplacedByAnotherOfTheSameSizeAndTime"},
         [replacedBy](const fs::path& file) {
             const auto modified = fs::last_write_time(file);
             replacedBy("else")(file);
             fs::last_write_time(file, modified);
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
// gets a file of its own; whatever the link pointed to is left as it was. A link to
// a file that holds what is written already is left as it is: nothing is written,
// there or anywhere.
TEST(DocumentWriter, DocumentsNeverWriteThroughALink)
{
    struct Case {
        const char* name;
        std::function<fs::path(const TempDir&)> makeTarget;
        bool replaced = true;
    };
    const Case cases[] = {
        {"file elsewhere",
         [](const TempDir& outside) {
             TempDir::WriteFile(outside / "victim.txt", "precious");
             return outside / "victim.txt";
         }},
        {"file elsewhere holding the text",
         [](const TempDir& outside) {
             TempDir::WriteFile(outside / "same.txt", "null");
             return outside / "same.txt";
         },
         false},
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
            EXPECT_EQ(fs::is_symlink(project / ".assetreg"), !c.replaced);
            EXPECT_EQ(TempDir::ReadFile(project / ".assetreg"), "null");
            EXPECT_EQ(TempDir::Snapshot(outside.Path()), before);
            EXPECT_EQ(listFolder(project.Path()), std::set<fs::path>{project / ".assetreg"});
            EXPECT_EQ(log.Contains((project / ".assetreg").string() +
                                       " is a link: it is replaced by a file of "
                                       "its own",
                                   spdlog::level::warn),
                      c.replaced);
        }
    }
}

namespace {

// An entity file kept under another name in the project: "entities/sun.json" a
// link to "linked/sun.json", which holds `text` and has the permissions given.
struct LinkedDocument {
    LinkedDocument(const fs::path& project, const std::string& text, fs::perms permissions)
        : entry(project / "entities/sun.json"), target(project / "linked/sun.json")
    {
        TempDir::WriteFile(target, text);
        fs::permissions(target, permissions);
        fs::create_directories(entry.parent_path());
        fs::create_symlink("../linked/sun.json", entry);
        FileIdentity::Age(target);
    }

    // Reads the entry as the entity loader does, the link followed, and gives what
    // the file was as it was read.
    Corvantis::Platform::FileStamp Read() const
    {
        using Corvantis::Platform::FileReader;
        std::string text;
        Corvantis::Platform::FileStamp stamp;
        EXPECT_EQ(FileReader(entry.parent_path())
                      .Read("sun.json", FileReader::Links::Follow, text, FileReader::NoLimit, &stamp),
                  FileReader::Outcome::Read);
        return stamp;
    }

    fs::path entry;
    fs::path target;
};

} // namespace

// A document whose name is a link to a file of the project (an entity file kept
// under another name, which the loader reads through the link) stays a link while
// the file it leads to holds the text: nothing is written. Once the text changes
// the document gets a file of its own, with the permissions of the file the link
// led to, never wider; that file is left as it was. A stamp describes the file the
// link leads to, as the loader stamps it.
TEST(DocumentWriter, ALinkToAFileHoldingTheTextStaysAndOneReplacedKeepsThatFilesPermissions)
{
    for (const auto& options : {DocumentWriter::Standard, DocumentWriter::Bulk}) {
        for (const bool stamped : {false, true}) {
            for (const fs::perms permissions :
                 {fs::perms::owner_read | fs::perms::owner_write,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read}) {
                SCOPED_TRACE(std::string(options.flush ? "" : "bulk, ") + (stamped ? "stamped, " : "") +
                             std::to_string(static_cast<unsigned>(permissions)));
                TempDir project;
                const LinkedDocument linked(project.Path(), "kept", permissions);
                const FileIdentity before = FileIdentity::Of(linked.target);
                Corvantis::Platform::FileStamp stamp = stamped ? linked.Read() : Corvantis::Platform::FileStamp{};
                Corvantis::Platform::FileStamp* given = stamped ? &stamp : nullptr;
                LogCapture log;

                ASSERT_TRUE(DocumentWriter::WriteText(linked.entry, "kept", options, given));
                EXPECT_EQ(fs::read_symlink(linked.entry), "../linked/sun.json");
                EXPECT_TRUE(FileIdentity::Of(linked.target) == before);
                EXPECT_EQ(stamp.Known(), stamped);
                EXPECT_FALSE(log.Contains("is a link"));

                ASSERT_TRUE(DocumentWriter::WriteText(linked.entry, "next", options, given));
                EXPECT_EQ(fs::symlink_status(linked.entry).type(), fs::file_type::regular);
                EXPECT_EQ(TempDir::ReadFile(linked.entry), "next");
                EXPECT_EQ(FileIdentity::Of(linked.entry).permissions, static_cast<unsigned>(permissions));
                EXPECT_TRUE(FileIdentity::Of(linked.target) == before);
                EXPECT_EQ(TempDir::ReadFile(linked.target), "kept");
                EXPECT_TRUE(log.Contains(linked.entry.string() + " is a link: it is replaced by a file of its own",
                                         spdlog::level::warn));
                EXPECT_EQ(listFolder(project / "entities"), std::set<fs::path>{linked.entry});
                EXPECT_EQ(listFolder(project / "linked"), std::set<fs::path>{linked.target});
                if (stamped) {
                    EXPECT_TRUE(stamp.Known());
                    EXPECT_EQ(stamp.inode, FileIdentity::Of(linked.entry).inode);
                }
            }
        }
    }
}

// A link to a file still as it was stamped is told by its stamp, as a file in the
// document's place is: the file it leads to is not read to be compared. Unstamped,
// it is read.
TEST(DocumentWriter, ALinkToAFileStillAsStampedIsToldWithoutReadingThatFile)
{
    RunInFreshProcess([] {
        using Kind = TracedFileCalls::Kind;
        TempDir project;
        const LinkedDocument linked(project.Path(), "kept", fs::perms::owner_read | fs::perms::owner_write);
        const FileIdentity before = FileIdentity::Of(linked.target);
        Corvantis::Platform::FileStamp stamp = linked.Read();
        ASSERT_TRUE(stamp.Known());

        for (const bool stamped : {true, false}) {
            SCOPED_TRACE(stamped ? "stamped" : "not stamped");
            const TracedFileCalls traced([&] {
                return DocumentWriter::WriteText(linked.entry, "kept", DocumentWriter::Bulk,
                                                 stamped ? &stamp : nullptr);
            });
            ASSERT_TRUE(traced.Ok()) << traced.Error();
            EXPECT_EQ(traced.Into(Kind::Read, project / "linked", "sun.json").empty(), stamped);
            EXPECT_TRUE(traced.Into(Kind::Write, project / "linked", "").empty());
            EXPECT_TRUE(traced.Into(Kind::Write, project / "entities", "").empty());
            EXPECT_TRUE(fs::is_symlink(linked.entry));
            EXPECT_TRUE(FileIdentity::Of(linked.target) == before);
        }
    });
}

// The new text is never readable by more people than the file it replaces, not
// even while it is written: the temporary file has the kept permissions before its
// first byte. Each write is watched from outside, at every write call of the
// writing process, under the usual umask, which alone would let everyone read a
// new file.
TEST(DocumentWriter, TheNewTextIsNeverReadableByMorePeopleThanTheFileItReplaces)
{
    struct Case : NamedCase {
        DocumentWriter::Options options;
        bool throughLink;
        unsigned kept;
    };
    const Case cases[] = {
        {{"PrivateDocument"}, DocumentWriter::Standard, false, 0600},
        {{"DocumentOfTheGroup"}, DocumentWriter::Standard, false, 0640},
        {{"PrivateEntityFile"}, DocumentWriter::Bulk, false, 0600},
        {{"LinkToAPrivateFileReplaced"}, DocumentWriter::Bulk, true, 0600},
        {{"UsersPrivateFileThroughALink"}, DocumentWriter::UserFile, true, 0600},
    };
    RunInFreshProcess([&cases] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            TempDir temp;
            const fs::path document = temp / "doc.json";
            const fs::path old = c.throughLink ? temp / "kept/doc.json" : document;
            TempDir::WriteFile(old, "old text");
            fs::permissions(old, static_cast<fs::perms>(c.kept));
            if (c.throughLink)
                fs::create_symlink(old, document);
            // A followed link's file is replaced beside itself; anything else in the
            // document's place.
            const fs::path replaced = c.options.followLinks ? old : document;

            const TracedFileCalls traced([&c, &document] {
                ::umask(022);
                return DocumentWriter::WriteText(document, "private text", c.options);
            });
            ASSERT_TRUE(traced.Ok()) << traced.Error();
            const auto writes = traced.Into(TracedFileCalls::Kind::Write, replaced.parent_path(),
                                            "." + replaced.filename().string() + ".tmp-");
            ASSERT_FALSE(writes.empty());
            for (const TracedFileCalls::Call& write : writes)
                EXPECT_EQ(write.permissions & ~c.kept, 0u) << std::oct << write.permissions;
            EXPECT_EQ(TempDir::ReadFile(replaced), "private text");
            EXPECT_EQ(FileIdentity::Of(replaced).permissions, c.kept);
        }
    });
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
// instead: a path that leads out of the project is never written. Only the user's
// own settings file, outside any project, follows a link.
TEST(DocumentWriter, EveryDocumentKindReplacesALinkInsteadOfWritingThroughIt)
{
    const std::string Id = "9a7c2f4e-1b3d-4e5f-8a6b-7c8d9e0f1a2b";
    // What becomes of the link.
    enum class Link { Replaced, Refused, Followed };
    struct Case {
        const char* document;
        // The document's path below the project folder (or the settings folder).
        std::string file;
        std::function<bool()> save;
        Link link = Link::Replaced;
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
        {"project settings", "settings.corv", [&] { return open()->SaveSettings(); }, Link::Refused},
        {"project packages", "package-settings.corv", [&] { return open()->SavePackages(); }, Link::Refused},
        {"material", "assets/stone.crvmat",
         [&] { return Corvantis::Material::Material(project / "assets/stone.crvmat", "Stone", Id).Save(); }},
        {"animation driver", "assets/hero.animdvr",
         [&] {
             return Corvantis::Animation::AnimationDriver::Create(project / "assets/hero.animdvr", "Hero") != nullptr;
         }},
        {"animation sequence", "assets/walk.animseq",
         [&] { return Corvantis::Animation::AnimationSequence(project / "assets/walk.animseq", "walk").Save(); }},
        // The user's own file, which people link to where they keep their settings:
        // the link is followed (see the settings' own tests).
        {"editor settings", "settings.json", [] { return Corvantis::EngineConfig::Get().Save(); }, Link::Followed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        const fs::path file = (c.file == "settings.json" ? settings.Path() : project.Path()) / c.file;
        TempDir outside;
        TempDir::WriteFile(outside / "victim", "precious");
        fs::remove(file);
        fs::create_symlink(outside / "victim", file);
        LogCapture log;

        EXPECT_EQ(c.save(), c.link != Link::Refused);
        if (c.link == Link::Followed) {
            EXPECT_TRUE(fs::is_symlink(file));
            EXPECT_NO_THROW(nlohmann::json::parse(TempDir::ReadFile(outside / "victim")));
            continue;
        }
        EXPECT_EQ(TempDir::ReadFile(outside / "victim"), "precious");
        if (c.link == Link::Refused) {
            EXPECT_TRUE(fs::is_symlink(file));
            EXPECT_TRUE(log.Contains("it leads outside the project folder", LogCapture::Error));
            continue;
        }
        EXPECT_EQ(fs::symlink_status(file).type(), fs::file_type::regular);
        EXPECT_NO_THROW(nlohmann::json::parse(TempDir::ReadFile(file)));
    }
}
