#pragma once

#include <filesystem>
#include <string>

// Ties the editor into the desktop, for the current user only, after the freedesktop
// conventions: project files ("*.corvantis") open in the editor, a launcher entry
// "Corvantis Engine" appears among the applications, and every opened project joins
// the desktop's recent documents. Files go under $XDG_DATA_HOME and $XDG_CONFIG_HOME,
// each written whole (temporary file, then rename). Failures are logged, not shown.
class SystemIntegration {
public:
    enum Flags : int {
        // The file type with its open command "--project" and the file.
        FileAssociations = 1 << 0,
        // The launcher entry, started without arguments.
        Launcher = 1 << 1,
    };

    static constexpr const char* ProjectMimeType = "application/x-corvantis-project";
    static constexpr const char* LauncherEntry = "corvantis-engine.desktop";
    static constexpr const char* ProjectEntry = "corvantis-engine-project.desktop";
    static constexpr const char* MimePackage = "corvantis-engine.xml";
    static constexpr const char* RecentDocuments = "recently-used.xbel";

    // Adds the integrations whose flags are set (file type first); other bits are ignored.
    // An empty executable path means the running executable.
    static void AddIntegrations(int flags, std::string executablePath);

    // Adds the file (made absolute against the working folder) to the recent documents,
    // or counts one more use of it.
    static void AddToRecentDocuments(const std::filesystem::path& file);

    // One argument of a desktop entry's Exec line: quoted, with '"', '`', '$' and '\'
    // escaped and '%' doubled, so that no path can change the command.
    static std::string QuoteExecArgument(const std::string& argument);

private:
    static void registerFileType(const std::filesystem::path& executable, const std::filesystem::path& dataHome,
                                 const std::filesystem::path& configHome);
    static void addLauncher(const std::filesystem::path& executable, const std::filesystem::path& dataHome);
    static bool writeDesktopEntry(const std::filesystem::path& file, const std::filesystem::path& executable,
                                  bool opensProjects);
    static bool setDefaultApplication(const std::filesystem::path& configHome);
};
