/*
 * Writes the freedesktop files that tie the editor to the user's desktop: a shared-mime-info
 * package for the project type, desktop entries, the default-application list and the
 * recent-documents bookmark file. AddIntegrations finds the executable and the data folder once
 * and hands them to registerFileType and addLauncher, which both write through writeDesktopEntry.
 * After the MIME package and the project entry are written, update-mime-database and
 * update-desktop-database are run over their folders. AddToRecentDocuments stands alone, reading,
 * changing and rewriting the bookmark file through GLib.
 */
#include "app/platform/SystemIntegration.h"

#include "app/DocumentWriter.h"
#include "app/platform/ExecutablePath.h"
#include "app/platform/HelperProgram.h"
#include "app/platform/KeyFile.h"
#include "app/platform/XdgDirectories.h"

#include <glib.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>
#include <system_error>

namespace fs = std::filesystem;
using Corvantis::DocumentWriter;
using Corvantis::Platform::ExecutablePath;
using Corvantis::Platform::HelperProgram;
using Corvantis::Platform::KeyFile;
using Corvantis::Platform::XdgDirectories;

namespace {
// Both the entries' Name and the application recorded with each recent document.
constexpr const char* ApplicationName = "Corvantis Engine";
constexpr const char* EntryGroup = "Desktop Entry";
constexpr const char* IconFile = "res/icons/logo/logo192.png";

// The project file is JSON: desktops may offer text editors for it as well.
constexpr const char* MimePackageText = R"(<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="application/x-corvantis-project">
    <comment>Corvantis Project</comment>
    <sub-class-of type="application/json"/>
    <glob pattern="*.corvantis"/>
  </mime-type>
</mime-info>
)";

using BookmarkFile = std::unique_ptr<GBookmarkFile, decltype(&g_bookmark_file_free)>;

// Owns a GError that a GLib call fills through &error, freed when it goes. AddToRecentDocuments
// reuses one for several calls, but returns as soon as one fails, so it is still null at each
// later call.
struct GlibError {
    GError* error = nullptr;
    ~GlibError()
    {
        if (error != nullptr)
            g_error_free(error);
    }
    // Falls back when a call failed without setting an error.
    std::string Message() const { return error != nullptr ? error->message : "unknown error"; }
};

// Owns a gchar string from GLib; g_free accepts null, so a call that returned nothing needs no
// check here.
struct GlibText {
    gchar* text = nullptr;
    ~GlibText() { g_free(text); }
};

// create_directories also succeeds when the folder already exists; only a real failure is logged
// and gives false.
bool makeFolder(const fs::path& folder)
{
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        spdlog::error("Failed to create the folder {}: {}", folder.string(), error.message());
        return false;
    }
    return true;
}

fs::path userDataHome()
{
    // Empty when neither variable is set; every caller stops on empty, so nothing is written
    // relative to the working folder.
    fs::path dataHome = XdgDirectories::DataHome();
    if (dataHome.empty())
        spdlog::error("Cannot find the user's data folder: neither XDG_DATA_HOME nor HOME is set");
    return dataHome;
}

// The recent-documents list stores a shell-like command; GLib expands %f there itself.
std::string recentDocumentsCommand(const fs::path& executable)
{
    // g_shell_quote makes the path one shell word, and each '%' is then doubled so that GLib's
    // expansion leaves it alone: /opt/a%b gives '/opt/a%%b' --project %f.
    GlibText quoted{g_shell_quote(executable.c_str())};
    std::string command;
    for (const char* c = quoted.text; *c != '\0'; ++c)
        command += *c == '%' ? std::string("%%") : std::string(1, *c);
    return command + " --project %f";
}
} // namespace

// Built one character at a time: a$b%c gives "a\$b%%c".
std::string SystemIntegration::QuoteExecArgument(const std::string& argument)
{
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
        if (c == '%')
            quoted += '%';
    }
    return quoted + "\"";
}

void SystemIntegration::AddIntegrations(int flags, std::string executablePath)
{
    spdlog::info("Adding system integrations");
    // Neither known bit set: nothing to do, and nothing is looked up.
    if ((flags & (FileAssociations | Launcher)) == 0)
        return;

    std::error_code error;
    // fs::absolute resolves a relative path against the working folder; error stays unset when no
    // path was given.
    const fs::path executable = executablePath.empty() ? ExecutablePath::Get() : fs::absolute(executablePath, error);
    if (executable.empty() || error) {
        spdlog::error("Cannot find the editor's executable; no system integration added");
        return;
    }
    // Both integrations need it, so it is found once; the settings folder only when file
    // associations are asked for.
    const fs::path dataHome = userDataHome();
    if (dataHome.empty())
        return;

    if ((flags & FileAssociations) != 0) {
        const fs::path configHome = XdgDirectories::ConfigHome();
        registerFileType(executable, dataHome, configHome);
    }
    if ((flags & Launcher) != 0)
        addLauncher(executable, dataHome);
}

void SystemIntegration::registerFileType(const fs::path& executable, const fs::path& dataHome,
                                         const fs::path& configHome)
{
    // Each step goes on when an earlier one failed: what can be registered, is.
    const fs::path packages = dataHome / "mime" / "packages";
    // && skips the write when the folder cannot be made; update-mime-database then rebuilds the
    // user's MIME data from the packages folder.
    const bool typeWritten = makeFolder(packages) && DocumentWriter::WriteText(packages / MimePackage, MimePackageText);
    if (typeWritten)
        HelperProgram::Run({"update-mime-database", (dataHome / "mime").string()});

    const fs::path applications = dataHome / "applications";
    // setDefaultApplication names this entry by its file name, so the same ProjectEntry ties the
    // two together.
    const bool entryWritten =
        makeFolder(applications) && writeDesktopEntry(applications / ProjectEntry, executable, true);
    bool defaultSet = false;
    if (configHome.empty())
        spdlog::error("Cannot find the user's settings folder: neither XDG_CONFIG_HOME nor HOME is set");
    else
        defaultSet = setDefaultApplication(configHome);
    // The database is refreshed only once the entry exists, so that its MimeType line is read.
    if (entryWritten)
        HelperProgram::Run({"update-desktop-database", applications.string()});
    // Success is reported only when all three parts took.
    if (typeWritten && entryWritten && defaultSet)
        spdlog::info("Project files now open with {}", executable.string());
}

void SystemIntegration::addLauncher(const fs::path& executable, const fs::path& dataHome)
{
    const fs::path applications = dataHome / "applications";
    if (makeFolder(applications) && writeDesktopEntry(applications / LauncherEntry, executable, false))
        spdlog::info("Added the launcher {}", (applications / LauncherEntry).string());
}

// Both entries share every key but Exec, MimeType and NoDisplay; Path and the icon's path are
// built from the executable's folder.
bool SystemIntegration::writeDesktopEntry(const fs::path& file, const fs::path& executable, bool opensProjects)
{
    const fs::path folder = executable.parent_path();
    KeyFile entry;
    entry.SetString(EntryGroup, "Type", "Application");
    entry.SetString(EntryGroup, "Version", "1.4");
    entry.SetString(EntryGroup, "Name", ApplicationName);
    entry.SetString(EntryGroup, "GenericName", "Game Engine Editor");
    entry.SetString(EntryGroup, "Comment", "A lightweight 2D game engine");
    // The path is quoted whole; the field code %f is added unquoted so that the desktop puts the
    // opened file in its place.
    std::string command = QuoteExecArgument(executable.string());
    if (opensProjects)
        command += " --project %f";
    entry.SetString(EntryGroup, "Exec", command);
    entry.SetString(EntryGroup, "Path", folder.string());
    entry.SetString(EntryGroup, "Icon", (folder / IconFile).string());
    entry.SetBoolean(EntryGroup, "Terminal", false);
    entry.SetList(EntryGroup, "Categories", {"Development", "IDE"});
    if (opensProjects) {
        entry.SetList(EntryGroup, "MimeType", {ProjectMimeType});
        // Only for opening project files: the launcher is the menu's entry.
        entry.SetBoolean(EntryGroup, "NoDisplay", true);
    }
    return DocumentWriter::WriteText(file, entry.ToText());
}

// An existing mimeapps.list is loaded and only the project type's keys are changed, so other
// types' associations are kept.
bool SystemIntegration::setDefaultApplication(const fs::path& configHome)
{
    const fs::path file = configHome / "mimeapps.list";
    KeyFile associations;
    std::error_code error;
    std::string reason;
    if (fs::exists(file, error) && !associations.Load(file, reason)) {
        // Someone else's file that cannot be read back is left alone rather than replaced.
        spdlog::error("Cannot read {}: {}; the editor is not made the default for project files", file.string(),
                      reason);
        return false;
    }
    // The default is replaced outright; in Added Associations the entry goes first, and only once:
    // [other.desktop] becomes [corvantis-engine-project.desktop, other.desktop], and a second run
    // leaves it so.
    associations.SetList("Default Applications", ProjectMimeType, {ProjectEntry});
    std::vector<std::string> added = associations.GetList("Added Associations", ProjectMimeType);
    if (std::find(added.begin(), added.end(), ProjectEntry) == added.end())
        added.insert(added.begin(), ProjectEntry);
    associations.SetList("Added Associations", ProjectMimeType, added);
    // The folder is made here, in case it does not exist yet.
    return makeFolder(configHome) && DocumentWriter::WriteText(file, associations.ToText(), DocumentWriter::UserFile);
}

void SystemIntegration::AddToRecentDocuments(const fs::path& file)
{
    std::error_code error;
    // lexically_normal drops . and .. parts, so the same project reached by different paths gives
    // one URI; the error is tested together with the data folder below.
    const fs::path absolute = fs::absolute(file, error).lexically_normal();
    const fs::path dataHome = userDataHome();
    if (error || dataHome.empty())
        return;

    const fs::path store = dataHome / RecentDocuments;
    BookmarkFile bookmarks(g_bookmark_file_new(), g_bookmark_file_free);
    GlibError failure;
    // A missing or empty file starts a new list rather than failing to load.
    const bool hasContent = fs::exists(store, error) && fs::file_size(store, error) > 0;
    if (hasContent && !g_bookmark_file_load_from_file(bookmarks.get(), store.c_str(), &failure.error)) {
        // Other programs' recent documents are kept: an unreadable list is not replaced.
        spdlog::error("Cannot read the recent documents {}: {}", store.string(), failure.Message());
        return;
    }
    GlibText uri{g_filename_to_uri(absolute.c_str(), nullptr, &failure.error)};
    if (uri.text == nullptr) {
        spdlog::error("Cannot add {} to the recent documents: {}", absolute.string(), failure.Message());
        return;
    }
    // Setting the type and adding the application create the bookmark when it is new; for one
    // already there, adding the same application counts one more use and updates its time.
    g_bookmark_file_set_mime_type(bookmarks.get(), uri.text, ProjectMimeType);
    g_bookmark_file_add_application(bookmarks.get(), uri.text, ApplicationName,
                                    recentDocumentsCommand(ExecutablePath::Get()).c_str());

    gsize length = 0;
    // Serialised whole; length is kept so the text is copied by its size.
    GlibText data{g_bookmark_file_to_data(bookmarks.get(), &length, &failure.error)};
    if (data.text == nullptr) {
        spdlog::error("Cannot add {} to the recent documents: {}", absolute.string(), failure.Message());
        return;
    }
    // Written only after every step succeeded, so a failure leaves the old list as it was.
    if (makeFolder(dataHome))
        DocumentWriter::WriteText(store, std::string(data.text, length), DocumentWriter::UserFile);
}
