#pragma once

#include "scene/SceneSerializer.h"
#include "scene/project/ProjectCreateOptions.h"
#include "scene/project/ProjectFile.h"
#include "scene/project/ProjectPackagesData.h"
#include "scene/project/ProjectSettingsData.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Corvantis::Project {

// A game's project folder as the editor sees it: the project file, the settings
// and package list read from their files, and the layout of a new project.
// Copies share the project file document.
class Project {
public:
    // projectFile must name a file ending in "project.corvantis" (case counts);
    // anything else raises std::runtime_error. The folder is the file's parent.
    explicit Project(std::filesystem::path projectFile);
    // The same, for a new project the user named.
    Project(std::string name, std::filesystem::path projectFile);

    // Lays out a new project in the folder: the folders and empty files of a new
    // project and the project file with a new UUID. Anything already there is
    // kept as it is; a folder that already holds this project file is refused
    // without touching anything. True when the project file was written.
    bool Create(ProjectCreateOptions options);

    // Read the settings or packages file into the record. A missing file is
    // logged and the record keeps its values; malformed content raises the JSON
    // library's error and the record is unchanged.
    void LoadSettings();
    void LoadPackages();
    // False, with an error line, when the file could not be written.
    bool SaveSettings() const;
    bool SavePackages() const;

    // What StoreScene wrote.
    enum class StoreOutcome {
        Stored,
        // The scene file or one of its entity files was not written; the scene
        // list is left as it was.
        SceneNotWritten,
        // The scene was written and listed, but the project file was not saved.
        ProjectFileNotWritten
    };
    // Writes the scene to its file "data/<uuid>.json" (each entity in its own file
    // in "data/entities"), lists that file in the project file and saves the
    // project file: the one way the editor keeps a scene, for Play and the
    // autosave alike. Failures are logged with the step that failed; when the
    // scene was not written, reason (if given) receives why, for the user.
    // Only a store that wrote everything, the project file too, records the
    // scene's form (SceneSerializer::IsUnchanged): after any failure the scene
    // counts as changed, so that the next store writes and lists it again.
    StoreOutcome StoreScene(Scene& scene, std::string* reason = nullptr) const;

    // True when the project folder is the top of a git repository.
    bool IsGitRepository() const;

    // A path of the project file, taken inside the project folder. Nothing, with
    // an error line, when it would lead anywhere else (absolute, "..", a link out
    // of the folder, or the folder itself), so a crafted project file cannot make
    // the editor read or write elsewhere.
    std::optional<std::filesystem::path> ResolvePath(const std::string& relative) const;
    // How a project document stores a file the user chose: relative to the
    // project folder (generic form) when the file lies inside it, so the project
    // still opens when it is moved or cloned elsewhere; else the absolute path.
    std::string StoredPath(const std::filesystem::path& file) const;
    // The file a stored path names: relative text from the project folder,
    // absolute (and empty) text as it stands.
    std::filesystem::path LocateStoredPath(const std::string& stored) const;
    // True when every path the project file names resolves inside the folder;
    // each one that does not is logged.
    bool HasSafePaths() const;

    // Set only for a new project; the displayed name is the project file's.
    std::string name;
    std::filesystem::path root;
    std::filesystem::path projectFilePath;
    ProjectSettingsData settings;
    std::shared_ptr<ProjectFile> projectFile;
    ProjectPackagesData packages;
    // Reads and writes this project's scenes; shares the project file's scene list.
    SceneSerializer serializer;
    std::vector<std::string> directories{"assets", "windows", "logs_build"};
    std::vector<std::string> files{"project.corvantis", "settings.corv", "package-settings.corv",
                                   "user.corv",         ".assetreg",     ".gitignore",
                                   "README.md"};

private:
    void createDirectories() const;
    void createFiles(const ProjectCreateOptions& options) const;
};

} // namespace Corvantis::Project
