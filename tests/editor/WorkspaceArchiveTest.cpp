/*
 * Tests exporting the current workspace's layout files into a zip archive and importing archives
 * back into the workspace folder, through Workspaces::Export, Workspaces::Import and
 * WorkspaceArchive. Each test runs in its own settings folder, with the workspace folder created
 * and Default.ini as the current workspace. ZipBuilder writes archives and reads their entries
 * back, and TempDir snapshots compare whole folders byte for byte. Refused and failing imports are
 * checked to leave the settings folder exactly as it was, while reporting a problem that says
 * nothing was imported.
 */
#include "editor/WorkspaceArchive.h"
#include "editor/Workspaces.h"
#include "support/LogCapture.h"
#include "support/SettingsFolder.h"
#include "support/TempDir.h"
#include "support/ZipBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace fs = std::filesystem;
using namespace std::string_literals;
using Corvantis::WorkspaceArchive;

namespace {

// Layout text as the GUI library writes it, with bytes that a text-mode copy or
// a wrong length would change.
std::string layout(const std::string& window, int x)
{
    // The "s" suffix makes a std::string that keeps the bytes after the embedded NUL. Together
    // with the CR LF and the non-ASCII bytes, a text-mode copy or a cut at the NUL would show up
    // as a difference. x varies so that each file's content differs.
    return "[Window][" + window + "]\r\nPos=" + std::to_string(x) + ",40\nSize=300,200\n\xc3\xa9\xe2\x82\xac\0tail"s;
}

class WorkspaceArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The workspace folder lies inside the test's settings folder.
        fs::create_directories(Workspaces::GetDirectory());
        Workspaces::currentWorkspacePath = file("Default.ini").string();
    }

    fs::path file(const std::string& name) const { return Workspaces::GetDirectory() / name; }
    // Writes a file into the workspace folder.
    void write(const std::string& name, const std::string& text) const { TempDir::WriteFile(file(name), text); }

    SettingsFolder settings;
    TempDir elsewhere;
};

} // namespace

TEST_F(WorkspaceArchiveTest, ExportThenImportIntoAnEmptyFolderGivesIdenticalFiles)
{
    // Default.ini and its @hh and @v variants form one workspace. Other.ini and Default.txt must
    // stay out of the export.
    write("Default.ini", layout("Log", 10));
    write("Default@hh.ini", layout("Log", 20));
    write("Default@v.ini", std::string(100000, 'x') + layout("Log", 30));
    write("Other.ini", layout("Other", 40));
    write("Default.txt", "not a layout");

    // The same workspace, whether its base file or a variant of it is current.
    const fs::path fromBase = elsewhere / "base.corvws";
    ASSERT_TRUE(Workspaces::Export(fromBase).Ok());
    Workspaces::currentWorkspacePath = file("Default@hh.ini").string();
    const fs::path fromVariant = elsewhere / "variant.corvws";
    const auto exported = Workspaces::Export(fromVariant);
    ASSERT_TRUE(exported.Ok()) << exported.problem;
    // Only the three files of the Default workspace, in name order.
    EXPECT_EQ(exported.files, (std::vector<std::string>{"Default.ini", "Default@hh.ini", "Default@v.ini"}));
    const auto entries = ZipBuilder::Read(fromVariant);
    // Exporting from the base file and from a variant gives the same entries.
    EXPECT_EQ(entries, ZipBuilder::Read(fromBase));
    ASSERT_EQ(entries.size(), 3u);
    // Deflated: the long run of one letter takes almost nothing.
    EXPECT_LT(fs::file_size(fromVariant), 5000u);

    TempDir empty;
    // Extracting into an empty folder must recreate exactly the three files, each equal to its
    // source.
    const auto imported = WorkspaceArchive::Extract(fromVariant, empty.Path());
    ASSERT_TRUE(imported.Ok()) << imported.problem;
    EXPECT_EQ(imported.files, exported.files);
    const auto unpacked = TempDir::Snapshot(empty.Path());
    ASSERT_EQ(unpacked.size(), 3u);
    for (const auto& [name, bytes] : unpacked)
        EXPECT_EQ(bytes, TempDir::ReadFile(file(name))) << name;
}

TEST_F(WorkspaceArchiveTest, ImportReplacesFilesAndKeepsTheLiveLayout)
{
    const fs::path archive = elsewhere / "shared.corvws";
    ASSERT_TRUE(ZipBuilder(archive).Add("Default.ini", "imported").Add("Level@hv.ini", "level layout").Write());
    write("Default.ini", "mine");
    write("Keep.ini", "untouched");

    const auto outcome = Workspaces::Import(archive);
    ASSERT_TRUE(outcome.Ok()) << outcome.problem;
    EXPECT_EQ(TempDir::ReadFile(file("Default.ini")), "imported");
    EXPECT_EQ(TempDir::ReadFile(file("Level@hv.ini")), "level layout");
    EXPECT_EQ(TempDir::ReadFile(file("Keep.ini")), "untouched");
    // Listed at once, switched to only when chosen.
    EXPECT_EQ(Workspaces::List(), (std::vector<std::string>{"Default", "Keep", "Level"}));
    EXPECT_EQ(Workspaces::currentWorkspacePath, file("Default.ini").string());
    EXPECT_TRUE(Workspaces::requestedWorkspacePath.empty());
    // Only the files: the folder used while replacing is gone.
    EXPECT_EQ(TempDir::Snapshot(Workspaces::GetDirectory()).size(), 3u);
}

TEST_F(WorkspaceArchiveTest, EntriesOfAnyExtensionAreImportedAndOnlyIniFilesAreWorkspaces)
{
    // Entries with no extension, other extensions, two extensions and an upper-case .INI. Every
    // entry is written with its bytes intact, but only Level.ini becomes a listed workspace.
    const std::map<std::string, std::string> packed{
        {"Level.ini", layout("Level", 10)}, {"README.txt", "How to use the level layout."},
        {"LICENSE", "Free to share."},      {".editorconfig", "root = true\n"},
        {"Level.ini.bak", "older"},         {"Shared@hh.INI", "upper case"},
    };
    const fs::path archive = elsewhere / "mixed.corvws";
    ZipBuilder zip(archive);
    for (const auto& [name, bytes] : packed)
        zip.Add(name, bytes);
    ASSERT_TRUE(zip.Write());

    const auto outcome = Workspaces::Import(archive);
    ASSERT_TRUE(outcome.Ok()) << outcome.problem;
    EXPECT_EQ(outcome.files.size(), packed.size());
    for (const auto& [name, bytes] : packed)
        EXPECT_EQ(TempDir::ReadFile(file(name)), bytes) << name;
    EXPECT_EQ(Workspaces::List(), (std::vector<std::string>{"Level"}));
}

TEST_F(WorkspaceArchiveTest, ExportWithoutSavedFilesIsRefusedAndLeavesAnyArchiveAlone)
{
    write("Other.ini", "other");
    // The current workspace's file does not exist, and Other.ini belongs to another workspace, so
    // there is nothing to export.
    Workspaces::currentWorkspacePath = file("Unsaved.ini").string();
    const fs::path archive = elsewhere / "existing.corvws";
    TempDir::WriteFile(archive, "an earlier archive");

    LogCapture log;
    const auto outcome = Workspaces::Export(archive);
    EXPECT_FALSE(outcome.Ok());
    EXPECT_NE(outcome.problem.find("no saved workspace files"), std::string::npos) << outcome.problem;
    EXPECT_TRUE(log.Contains("no saved workspace files", LogCapture::Error));
    // The refused export must not touch an archive already at the target path.
    EXPECT_EQ(TempDir::ReadFile(archive), "an earlier archive");

    // An archive that cannot be created is reported too.
    write("Unsaved.ini", "now saved");
    // Unsaved.ini now exists, so this refusal comes from the target's missing folder. The problem
    // names that folder, and Export must not create it.
    const auto unwritable = Workspaces::Export(elsewhere / "missing-folder" / "out.corvws");
    EXPECT_FALSE(unwritable.Ok());
    EXPECT_NE(unwritable.problem.find("missing-folder"), std::string::npos) << unwritable.problem;
    EXPECT_FALSE(fs::exists(elsewhere / "missing-folder"));
}

TEST_F(WorkspaceArchiveTest, HostileArchivesAreRefusedWithAMessageAndWriteNothing)
{
    const fs::path outside = elsewhere / "outside.ini";
    struct Case {
        std::string what;
        std::function<void(ZipBuilder&)> build;
        std::string message;
        // Applied to the written archive's bytes, for what libzip will not write.
        std::function<void(std::string&)> patch = nullptr;
    };
    // libzip refuses to add a name twice: the second one is changed afterwards.
    const auto sameNameTwice = [](std::string& bytes) {
        // Every occurrence is patched, so each place that names the second entry reads "Good.ini",
        // giving two entries of the same name. The empty message below accepts any problem text.
        for (std::size_t at = bytes.find("Gooe.ini"); at != std::string::npos; at = bytes.find("Gooe.ini", at))
            bytes[at + 3] = 'd';
    };
    const Case cases[] = {
        {"a parent folder", [](ZipBuilder& zip) { zip.Add("../x.ini", "escape"); }, "folder part"},
        {"a folder part", [](ZipBuilder& zip) { zip.Add("sub/x.ini", "nested"); }, "folder part"},
        {"a backslash", [](ZipBuilder& zip) { zip.Add("..\\x.ini", "escape"); }, "folder part"},
        {"an absolute path", [&](ZipBuilder& zip) { zip.Add(outside.string(), "escape"); }, "absolute path"},
        {"a drive", [](ZipBuilder& zip) { zip.Add("C:x.ini", "drive"); }, "names a drive"},
        {"a link", [](ZipBuilder& zip) { zip.AddLink("Linked.ini", "/etc/passwd"); }, "is a link"},
        {"a link of another extension", [](ZipBuilder& zip) { zip.AddLink("notes.txt", "/etc/passwd"); }, "is a link"},
        {"a folder", [](ZipBuilder& zip) { zip.AddFolder("Folder.ini/"); }, "folder part"},
        {"a name twice", [](ZipBuilder& zip) { zip.Add("Gooe.ini", "again"); }, "", sameNameTwice},
        {"10,000 entries",
         [](ZipBuilder& zip) {
             // 10000 uncompressed entries, far above the limit of 256 named in the message.
             for (int i = 0; i < 10000; ++i)
                 zip.AddStored("W" + std::to_string(i) + ".ini", "[Window][A]\n");
         },
         "at most 256"},
        {"1 GiB unpacked", [](ZipBuilder& zip) { zip.AddZeros("Bomb.ini", 1ull << 30); }, "more than 16 MiB"},
    };
    write("Default.ini", "the user's layout");
    // A snapshot of the whole settings folder, compared after every case.
    const auto before = TempDir::Snapshot(settings.Path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path archive = elsewhere / "hostile.corvws";
        ZipBuilder zip(archive);
        // A harmless entry first: it must not be written either.
        zip.Add("Good.ini", "good");
        c.build(zip);
        ASSERT_TRUE(zip.Write());
        // Applied to the archive's raw bytes after ZipBuilder has written it.
        if (c.patch) {
            std::string bytes = TempDir::ReadFile(archive);
            c.patch(bytes);
            TempDir::WriteFile(archive, bytes);
        }

        LogCapture log;
        const auto outcome = Workspaces::Import(archive);
        EXPECT_FALSE(outcome.Ok());
        EXPECT_NE(outcome.problem.find(c.message), std::string::npos) << outcome.problem;
        EXPECT_NE(outcome.problem.find("Nothing was imported"), std::string::npos) << outcome.problem;
        EXPECT_TRUE(log.Contains("Cannot import", LogCapture::Error));
        // Nothing changes in the settings folder, and no file appears at the absolute path or
        // beside the archive.
        EXPECT_EQ(TempDir::Snapshot(settings.Path()), before);
        EXPECT_FALSE(fs::exists(outside));
        EXPECT_FALSE(fs::exists(elsewhere / "x.ini"));
    }
}

TEST_F(WorkspaceArchiveTest, FilesThatAreNoArchivesAreRefused)
{
    const fs::path text = elsewhere / "text.corvws";
    // A short file that does not form a complete archive. The loop also tries a folder and a path
    // that does not exist, and each problem must name the path.
    TempDir::WriteFile(text, "PK\x03\x04 but nothing after it");
    const fs::path folder = elsewhere / "folder.corvws";
    fs::create_directories(folder);
    const auto before = TempDir::Snapshot(settings.Path());
    for (const fs::path& archive : {text, folder, elsewhere / "missing.corvws"}) {
        SCOPED_TRACE(archive.filename().string());
        const auto outcome = Workspaces::Import(archive);
        EXPECT_FALSE(outcome.Ok());
        EXPECT_NE(outcome.problem.find(archive.string()), std::string::npos) << outcome.problem;
        EXPECT_NE(outcome.problem.find("Nothing was imported"), std::string::npos) << outcome.problem;
    }
    EXPECT_EQ(TempDir::Snapshot(settings.Path()), before);
}

TEST_F(WorkspaceArchiveTest, AnImportThatFailsHalfWayLeavesTheFolderAsItWas)
{
    write("A.ini", "the user's A");
    write("B.ini", "the user's B");
    const auto before = TempDir::Snapshot(Workspaces::GetDirectory());

    // Damaged data in the second entry: its checksum no longer matches.
    std::string noise(4000, '\0');
    unsigned state = 12345;
    for (char& c : noise)
        c = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
    const fs::path damaged = elsewhere / "damaged.corvws";
    ASSERT_TRUE(ZipBuilder(damaged).Add("A.ini", "new A").Add("B.ini", noise).Write());
    std::string bytes = TempDir::ReadFile(damaged);
    const std::size_t second = bytes.find("B.ini");
    ASSERT_NE(second, std::string::npos);
    // XOR with a non-zero value always changes the byte, so B.ini's checksum fails when it is read
    // after A.ini.
    bytes[second + 2000] = static_cast<char>(bytes[second + 2000] ^ 0x55);
    TempDir::WriteFile(damaged, bytes);

    // The second file cannot be written once the first was replaced: its name
    // leaves no room for the temporary file beside it.
    const fs::path unwritable = elsewhere / "unwritable.corvws";
    // 250 'L's plus ".ini" make a 254-character name, written second after A.ini.
    ASSERT_TRUE(ZipBuilder(unwritable).Add("A.ini", "new A").Add(std::string(250, 'L') + ".ini", "long").Write());

    for (const fs::path& archive : {damaged, unwritable}) {
        SCOPED_TRACE(archive.filename().string());
        const auto outcome = Workspaces::Import(archive);
        EXPECT_FALSE(outcome.Ok());
        EXPECT_NE(outcome.problem.find("Nothing was imported"), std::string::npos) << outcome.problem;
        // A.ini must still hold the user's content after both failed imports.
        EXPECT_EQ(TempDir::Snapshot(Workspaces::GetDirectory()), before);
    }
}

TEST(WorkspaceArchive, EntryNamesMustBePlainFileNamesOfAnyExtension)
{
    // Accepted names include spaces, parentheses, inner dots, a leading dot, a leading '@', and
    // any extension or none.
    for (const char* name : {"Default.ini", "Work@hh.ini", "Level 2 (wide).ini", "C.ini", "a..b.ini", "notes.txt",
                             "README", "a.INI", "a.ini.txt", ".ini", "@hh.ini", ".hidden", "..hidden"})
        EXPECT_EQ(WorkspaceArchive::EntryNameProblem(name), std::nullopt) << name;
    // Refused names: empty names, dot names, any separator, a drive prefix, a trailing slash, and
    // control characters.
    for (const char* name : {"", ".", "..", "../a.ini", "/a.ini", "\\a.ini", "a/b.ini", "a\\b.txt", "D:a.ini", "sub/",
                             "a\x1b[2J.ini", "tab\t.txt", "del\x7f"})
        EXPECT_NE(WorkspaceArchive::EntryNameProblem(name), std::nullopt) << name;
    // 252 characters plus ".ini" is a 256-character name, which is refused.
    EXPECT_NE(WorkspaceArchive::EntryNameProblem(std::string(252, 'a') + ".ini"), std::nullopt);
}
