/*
 * Checks the desktop integration on Linux: the desktop entries, MIME package and mimeapps.list
 * that AddIntegrations writes, the quoting of Exec arguments, and the recent-documents bookmark
 * list. The fixture points HOME, XDG_DATA_HOME and XDG_CONFIG_HOME into a temporary folder and
 * clears the desktop-session variables, so the code under test and the freedesktop tools that
 * check it use only that folder. Written files are read back with GLib's key-file and bookmark
 * parsers. desktop-file-validate and xdg-mime are run as child processes to confirm that a desktop
 * would accept and use them.
 */
#include "app/platform/SystemIntegration.h"
#include "app/platform/HelperProgram.h"
#include "app/platform/KeyFile.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Corvantis::Platform::HelperProgram;
using Corvantis::Platform::KeyFile;

namespace {
struct Outcome {
    // Stays -1 when the tool cannot be started or does not exit normally.
    int status = -1;
    std::string output;
};

// Runs a desktop tool the way a desktop would, and collects what it prints.
Outcome runTool(std::vector<std::string> arguments)
{
    std::vector<char*> argv = HelperProgram::ArgumentVector(arguments);
    gchar* out = nullptr;
    gchar* err = nullptr;
    gint status = 0;
    Outcome outcome;
    // G_SPAWN_SEARCH_PATH finds the tool on PATH; no working folder or environment is given, so
    // the child inherits the test's, including the redirected XDG variables.
    if (g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, &out, &err, &status,
                     nullptr)) {
        outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // Standard output and error are joined, so a failed check can print whatever the tool
        // said.
        outcome.output = std::string(out) + err;
    }
    // g_free accepts null, so this holds whether or not the spawn ran.
    g_free(out);
    g_free(err);
    return outcome;
}

// The command line a desktop runs for an entry: the Exec value read as a key file
// string, split with the quoting rules, "%%" turned back into "%".
std::vector<std::string> execArguments(const fs::path& entry)
{
    std::vector<std::string> arguments;
    GKeyFile* file = g_key_file_new();
    gchar* exec = nullptr;
    gchar** argv = nullptr;
    gint argc = 0;
    // The three steps run in order and stop at the first failure, leaving the result empty; the
    // cleanup below copes with whichever pointers are still null.
    if (g_key_file_load_from_file(file, entry.c_str(), G_KEY_FILE_NONE, nullptr) &&
        (exec = g_key_file_get_string(file, "Desktop Entry", "Exec", nullptr)) != nullptr &&
        g_shell_parse_argv(exec, &argc, &argv, nullptr)) {
        for (gint i = 0; i < argc; ++i) {
            std::string argument = argv[i];
            // Searching on from at + 1 skips the '%' just kept, so each pair shrinks to one:
            // "%%%%" becomes "%%", not "%".
            for (std::size_t at = argument.find("%%"); at != std::string::npos; at = argument.find("%%", at + 1))
                argument.erase(at, 1);
            arguments.push_back(argument);
        }
    }
    g_strfreev(argv);
    g_free(exec);
    g_key_file_free(file);
    return arguments;
}

std::string entryValue(const fs::path& entry, const char* key)
{
    GKeyFile* file = g_key_file_new();
    gchar* value = nullptr;
    if (g_key_file_load_from_file(file, entry.c_str(), G_KEY_FILE_NONE, nullptr))
        value = g_key_file_get_string(file, "Desktop Entry", key, nullptr);
    // A missing file or key gives an empty string, so an empty result cannot tell an absent key
    // from an empty one.
    std::string text = value != nullptr ? value : "";
    g_free(value);
    g_key_file_free(file);
    return text;
}
} // namespace

class SystemIntegrationTest : public testing::Test {
protected:
    void SetUp() override
    {
        // All three are overwritten for every test, so nothing reaches the user's real home or
        // settings.
        setenv("HOME", temp.Path().c_str(), 1);
        setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
        setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
        // The desktop tools answer from the freedesktop files alone, as on a plain desktop.
        for (const char* variable :
             {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
            unsetenv(variable);
        fs::create_directories(executable.parent_path());
        // An empty file at the executable's path, so the path named in the entries exists.
        TempDir::WriteFile(executable, "");
    }

    fs::path applications() const { return dataHome / "applications"; }

    // Declared before the paths built from it, since members are initialised in declaration order.
    TempDir temp;
    fs::path dataHome = temp / "data";
    fs::path configHome = temp / "config";
    // Spaces, quotes, '$', '%', '`' and '\' must all reach the program unchanged.
    fs::path executable = temp / "Game $Dev's \"tools\" 100% `x` back\\slash" / "corvantis-editor";
};

TEST_F(SystemIntegrationTest, FlagsChooseWhatIsWritten)
{
    struct Case {
        int flags;
        bool association;
        bool launcher;
    };
    // The flags act as bits: 1 writes the file association (entry, MIME package, mimeapps.list), 2
    // the launcher, 3 both, while 0 and 4 write none of them.
    const Case cases[] = {{0, false, false}, {4, false, false}, {1, true, false}, {2, false, true}, {3, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // Cleared per case so files left by an earlier case do not count for this one.
        fs::remove_all(dataHome);
        fs::remove_all(configHome);
        LogCapture log;
        SystemIntegration::AddIntegrations(c.flags, executable.string());
        // The start is logged even when the flags write nothing.
        EXPECT_TRUE(log.Contains("Adding system integrations", spdlog::level::info));
        EXPECT_EQ(fs::exists(applications() / SystemIntegration::ProjectEntry), c.association);
        EXPECT_EQ(fs::exists(dataHome / "mime" / "packages" / SystemIntegration::MimePackage), c.association);
        EXPECT_EQ(fs::exists(configHome / "mimeapps.list"), c.association);
        EXPECT_EQ(fs::exists(applications() / SystemIntegration::LauncherEntry), c.launcher);
        EXPECT_EQ(log.Count("", spdlog::level::err), 0u);
    }
}

TEST_F(SystemIntegrationTest, ProjectFilesOpenInTheEditorWithTheirPath)
{
    SystemIntegration::AddIntegrations(SystemIntegration::FileAssociations, executable.string());
    const fs::path entry = applications() / SystemIntegration::ProjectEntry;

    const Outcome validation = runTool({"desktop-file-validate", entry.string()});
    EXPECT_EQ(validation.status, 0) << validation.output;
    // The desktop's reading of Exec must give back the unusual executable path unchanged, then
    // --project and the %f field code for the opened file.
    EXPECT_EQ(execArguments(entry), (std::vector<std::string>{executable.string(), "--project", "%f"}));
    EXPECT_EQ(entryValue(entry, "Path"), executable.parent_path().string());

    TempDir::WriteFile(temp / "project.corvantis", "{}\n");
    // xdg-mime must map the file to ProjectMimeType through the written MIME package, and name the
    // project entry as its default through mimeapps.list.
    const Outcome type = runTool({"xdg-mime", "query", "filetype", (temp / "project.corvantis").string()});
    EXPECT_EQ(type.output, std::string(SystemIntegration::ProjectMimeType) + "\n");
    const Outcome opener = runTool({"xdg-mime", "query", "default", SystemIntegration::ProjectMimeType});
    EXPECT_EQ(opener.output, std::string(SystemIntegration::ProjectEntry) + "\n");
}

TEST_F(SystemIntegrationTest, LauncherStartsTheEditorWithoutArguments)
{
    SystemIntegration::AddIntegrations(SystemIntegration::Launcher, executable.string());
    const fs::path entry = applications() / SystemIntegration::LauncherEntry;

    const Outcome validation = runTool({"desktop-file-validate", entry.string()});
    EXPECT_EQ(validation.status, 0) << validation.output;
    EXPECT_EQ(entryValue(entry, "Name"), "Corvantis Engine");
    EXPECT_EQ(execArguments(entry), std::vector<std::string>{executable.string()});
    // NoDisplay must be absent or empty, so the launcher is not hidden from menus.
    EXPECT_EQ(entryValue(entry, "NoDisplay"), "");
}

TEST_F(SystemIntegrationTest, KeepsOtherAssociationsAndRepeatsCleanly)
{
    fs::create_directories(configHome);
    // A user comment, another type's default and another program's association for the project
    // type, all of which must survive.
    TempDir::WriteFile(configHome / "mimeapps.list",
                       "# mine\n[Default Applications]\ntext/plain=editor.desktop\n"
                       "[Added Associations]\n"
                       "application/x-corvantis-project=other.desktop;\n");
    SystemIntegration::AddIntegrations(3, executable.string());
    const std::string once = TempDir::ReadFile(configHome / "mimeapps.list");
    const std::string entryOnce = TempDir::ReadFile(applications() / SystemIntegration::ProjectEntry);
    SystemIntegration::AddIntegrations(3, executable.string());

    // The second run must leave both files byte for byte as the first run wrote them.
    EXPECT_EQ(TempDir::ReadFile(configHome / "mimeapps.list"), once);
    EXPECT_EQ(TempDir::ReadFile(applications() / SystemIntegration::ProjectEntry), entryOnce);
    KeyFile associations;
    std::string error;
    ASSERT_TRUE(associations.Load(configHome / "mimeapps.list", error)) << error;
    EXPECT_EQ(associations.GetList("Default Applications", "text/plain"), std::vector<std::string>{"editor.desktop"});
    EXPECT_EQ(associations.GetList("Default Applications", SystemIntegration::ProjectMimeType),
              std::vector<std::string>{SystemIntegration::ProjectEntry});
    // The project entry is put in front of the existing other.desktop, which stays.
    EXPECT_EQ(associations.GetList("Added Associations", SystemIntegration::ProjectMimeType),
              (std::vector<std::string>{SystemIntegration::ProjectEntry, "other.desktop"}));
    EXPECT_NE(once.find("# mine"), std::string::npos);
}

TEST_F(SystemIntegrationTest, UnreadableAssociationsAreLeftAlone)
{
    fs::create_directories(configHome);
    // The missing ']' makes the file unparsable; it must be left exactly as it was, with an error
    // logged.
    const std::string broken = "[Default Applications\ntext/plain=editor.desktop\n";
    TempDir::WriteFile(configHome / "mimeapps.list", broken);
    LogCapture log;
    SystemIntegration::AddIntegrations(SystemIntegration::FileAssociations, executable.string());
    EXPECT_EQ(TempDir::ReadFile(configHome / "mimeapps.list"), broken);
    EXPECT_TRUE(log.Contains("mimeapps.list", spdlog::level::err));
    // The rest of the registration still happened.
    EXPECT_TRUE(fs::exists(applications() / SystemIntegration::ProjectEntry));
}

TEST(SystemIntegration, ExecArgumentsAreQuotedAndEscaped)
{
    struct Case {
        const char* argument;
        const char* quoted;
    };
    // Each argument is wrapped in double quotes; '"', '`', '$' and '\' get a backslash and '%' is
    // doubled, so /100%/x becomes "/100%%/x".
    const Case cases[] = {
        {"/usr/bin/corvantis-editor", R"("/usr/bin/corvantis-editor")"},
        {"/opt/my games/editor", R"("/opt/my games/editor")"},
        {R"(/a"b`c$d\e)", R"("/a\"b\`c\$d\\e")"},
        {"/100%/x", R"("/100%%/x")"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SystemIntegration::QuoteExecArgument(c.argument), c.quoted);
}

class RecentDocumentsTest : public SystemIntegrationTest {
protected:
    // The inherited SetUp has pointed XDG_DATA_HOME at dataHome, so this is where
    // AddToRecentDocuments writes.
    fs::path store() const { return dataHome / SystemIntegration::RecentDocuments; }
};

TEST_F(RecentDocumentsTest, AddsTheAbsoluteFileAndCountsEachOpening)
{
    // Another program's entry that must survive.
    GBookmarkFile* existing = g_bookmark_file_new();
    g_bookmark_file_add_application(existing, "file:///tmp/notes.txt", "Notes", "notes %u");
    fs::create_directories(dataHome);
    ASSERT_TRUE(g_bookmark_file_to_file(existing, store().c_str(), nullptr));
    g_bookmark_file_free(existing);

    // A name with markup characters, a percent sign, quotes, a space and non-ASCII text, all of
    // which must survive URI and XML encoding.
    const fs::path folder = temp / "My <Game> & 100% \"ñ\"";
    fs::create_directories(folder);
    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    // The relative and the absolute path name the same file, so both land on one item: its count
    // becomes 2, and the list holds 2 items with the notes entry.
    SystemIntegration::AddToRecentDocuments("./project.corvantis");
    SystemIntegration::AddToRecentDocuments(folder / "project.corvantis");
    fs::current_path(previous);

    GBookmarkFile* bookmarks = g_bookmark_file_new();
    ASSERT_TRUE(g_bookmark_file_load_from_file(bookmarks, store().c_str(), nullptr));
    gchar* uri = g_filename_to_uri((folder / "project.corvantis").c_str(), nullptr, nullptr);
    // The space must appear percent-encoded as %20 in the URI the item is stored under.
    EXPECT_NE(std::string(uri).find("%20"), std::string::npos);
    EXPECT_TRUE(g_bookmark_file_has_item(bookmarks, "file:///tmp/notes.txt"));
    EXPECT_EQ(g_bookmark_file_get_size(bookmarks), 2);
    // The returned string is newly allocated and freed below.
    gchar* mime = g_bookmark_file_get_mime_type(bookmarks, uri, nullptr);
    EXPECT_STREQ(mime, SystemIntegration::ProjectMimeType);
    guint count = 0;
    EXPECT_TRUE(
        g_bookmark_file_get_application_info(bookmarks, uri, "Corvantis Engine", nullptr, &count, nullptr, nullptr));
    EXPECT_EQ(count, 2u);
    g_free(mime);
    g_free(uri);
    g_bookmark_file_free(bookmarks);
}

TEST_F(RecentDocumentsTest, UnreadableListIsLeftAlone)
{
    fs::create_directories(dataHome);
    // An XBEL document cut off mid-attribute cannot be parsed; it must stay as it was.
    const std::string broken = "<xbel version=\"1.0\"><bookmark href=";
    TempDir::WriteFile(store(), broken);
    LogCapture log;
    SystemIntegration::AddToRecentDocuments(temp / "project.corvantis");
    EXPECT_EQ(TempDir::ReadFile(store()), broken);
    EXPECT_TRUE(log.Contains("Cannot read the recent documents", spdlog::level::err));
}
