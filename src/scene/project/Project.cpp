/*
 * Builds a project around its project file. The constructor checks the file name and derives the
 * root folder and the scene serializer. Create lays out folders and empty files before writing the
 * project file. Settings and packages are read and written through paths that ResolvePath keeps
 * inside the root. StoreScene saves a scene, lists it in the project file, saves that file and
 * reports which step failed. StoredPath and LocateStoredPath turn file paths into the stored
 * root-relative or absolute form and back.
 */
#include "scene/project/Project.h"

#include "app/DocumentWriter.h"
#include "app/JsonReader.h"
#include "app/Utils.h"
#include "app/git/GitLibrary.h"
#include "app/platform/FileLimits.h"
#include "app/platform/FileReader.h"
#include "scene/SafePath.h"

#include <git2.h>
#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <utility>

namespace fs = std::filesystem;

namespace Corvantis::Project {

namespace {

// Matched as a suffix of the file name, so a name such as my-project.corvantis also passes the
// constructor's check.
constexpr std::string_view ProjectFileSuffix = "project.corvantis";

// Parses the whole file into a fresh record, so a failure leaves the target as
// it was. False, with an error line, when the file cannot be read; malformed
// content raises the JSON library's error.
template <typename T>
bool readRecord(const fs::path& file, T& target, const char* what)
{
    using Corvantis::Platform::FileReader;
    std::string text;
    const FileReader reader;
    const FileReader::Outcome read = reader.ReadDocument(file.string(), text);
    // A missing file gets its own message; other failures are explained by the reader against the
    // document size limit.
    if (read == FileReader::Outcome::Missing) {
        spdlog::error("Failed to load project {}, file does not exist!", what);
        return false;
    }
    if (read != FileReader::Outcome::Read) {
        spdlog::error("Failed to load project {} from '{}': {}", what, file.string(),
                      reader.Explain(read, file.string(), Corvantis::Platform::FileLimits::Document));
        return false;
    }
    T record = JsonReader().ParseWhole(text).get<T>();
    target = std::move(record);
    return true;
}

// Creates the file only when nothing of that name exists, so no file of the
// user's is ever truncated.
void createEmptyFile(const fs::path& file)
{
    const std::string name = file.filename().string();
    // The "x" mode flag makes fopen fail with EEXIST when the file already exists, instead of
    // truncating it.
    std::FILE* handle = std::fopen(file.c_str(), "wx");
    if (handle != nullptr) {
        std::fclose(handle);
        return;
    }
    if (errno == EEXIST)
        spdlog::error("Error creating file '{}', already exists!", name);
    else
        spdlog::error("Error creating file: '{}'", name);
}

} // namespace

// Throws when the file name does not end in project.corvantis; otherwise the root is the file's
// folder.
Project::Project(fs::path path) : projectFilePath(path), projectFile(std::make_shared<ProjectFile>(std::move(path)))
{
    if (!projectFilePath.filename().string().ends_with(ProjectFileSuffix))
        throw std::runtime_error("File path must be path to project.corvantis");
    root = projectFilePath.parent_path();
    serializer = SceneSerializer(root, projectFile);
}

Project::Project(std::string name, fs::path path) : Project(std::move(path)) { this->name = std::move(name); }

Project::StoreOutcome Project::StoreScene(Scene& scene, std::string* reason) const
{
    const std::string path = SceneSerializer::GetScenePath(scene.GetUUID());
    // Listed only once written, so the project file never names a scene file
    // that a failed save left missing.
    SceneSerializer::SaveResult saved = serializer.SaveScene(path, scene);
    // A scene that saved but could not be listed is reported as not written, with that reason.
    if (saved && !serializer.AddScenePath(path))
        saved = {false, "the scene cannot be listed in the project file"};
    // SceneNotWritten when the save or the listing failed, ProjectFileNotWritten when only the
    // project file save failed, otherwise Stored; reason is filled only in the first case.
    StoreOutcome outcome = StoreOutcome::Stored;
    if (!saved) {
        spdlog::error("Could not save the scene '{}' to '{}': {}", scene.GetName(), path, saved.error);
        if (reason != nullptr)
            *reason = saved.error;
        outcome = StoreOutcome::SceneNotWritten;
    } else if (!projectFile->Save()) {
        spdlog::error("Could not save the project file after adding the scene '{}'", scene.GetName());
        outcome = StoreOutcome::ProjectFileNotWritten;
    }
    // The save recorded the form its files hold; but a scene the project file does
    // not list on disk (or written only in part) is not stored yet.
    if (outcome != StoreOutcome::Stored)
        scene.SetStoredForm(std::nullopt);
    return outcome;
}

bool Project::Create(ProjectCreateOptions options)
{
    std::error_code error;
    // symlink_status looks at a link itself, so a link at the project file path, even a broken
    // one, also stops creation.
    if (fs::symlink_status(projectFilePath, error).type() != fs::file_type::not_found) {
        spdlog::error("Error creating project: '{}' already holds a project file", root.string());
        return false;
    }

    // Folders are made before files, and the project file is written last, after the name and a
    // fresh UUID are set.
    createDirectories();
    createFiles(options);

    // An empty name keeps whatever name the project file and settings already hold.
    if (!name.empty()) {
        projectFile->data.name = name;
        settings.productName = name;
    }
    projectFile->data.uuid = Utils::GenerateUUID();
    return projectFile->Save();
}

void Project::createDirectories() const
{
    for (const std::string& directory : directories) {
        const fs::path path = root / directory;
        std::error_code error;
        // A missing folder is created with its parents; an existing one is logged and skipped. A
        // failed creation logs the error message.
        if (fs::symlink_status(path, error).type() == fs::file_type::not_found) {
            error.clear();
            fs::create_directories(path, error);
        } else if (!error) {
            spdlog::error("Error creating directory '{}', already exists!", path.string());
            continue;
        }
        if (error)
            spdlog::error("Error creating directory '{}': {}", path.string(), error.message());
    }
}

void Project::createFiles(const ProjectCreateOptions& options) const
{
    for (const std::string& file : files) {
        if (file == ".gitignore" && !options.initGit) {
            spdlog::warn("Project created with Git disabled, skipping '.gitignore' creation");
            continue;
        }
        if (file == "README.md" && !options.createReadme) {
            spdlog::warn("Project created without README.md");
            continue;
        }
        // Written whole, atomically, once the rest is in place.
        if (root / file == projectFilePath)
            continue;
        createEmptyFile(root / file);
    }
}

void Project::LoadSettings()
{
    // A path leading outside the root is refused and logged by ResolvePath, and the settings then
    // stay as they were, as on a read failure.
    const auto path = ResolvePath(projectFile->data.paths.settings);
    if (path)
        readRecord(*path, settings, "settings");
}

void Project::LoadPackages()
{
    const auto path = ResolvePath(projectFile->data.paths.packages);
    if (path)
        readRecord(*path, packages, "packages");
}

bool Project::SaveSettings() const
{
    const auto path = ResolvePath(projectFile->data.paths.settings);
    // False when the path is refused or the write fails; written with an indent of 2.
    return path && DocumentWriter::WriteJson(*path, nlohmann::json(settings), 2);
}

bool Project::SavePackages() const
{
    const auto path = ResolvePath(projectFile->data.paths.packages);
    return path && DocumentWriter::WriteJson(*path, nlohmann::json(packages), 2);
}

bool Project::IsGitRepository() const
{
    // The version-control window asks this every frame.
    Corvantis::Git::GitLibrary::Init();

    // The repository is opened only as a test and freed at once; any open failure counts as no
    // repository.
    git_repository* repository = nullptr;
    if (git_repository_open(&repository, root.c_str()) != 0)
        return false;
    git_repository_free(repository);
    return true;
}

// A file inside the root comes back relative, with forward slashes; the root itself, or anything
// outside it, gives the normalised absolute path. For root /p and file /p/scenes/a.json the result
// is scenes/a.json; for /q/a.json it stays /q/a.json.
std::string Project::StoredPath(const fs::path& file) const
{
    std::error_code error;
    const fs::path absoluteFile = fs::absolute(file, error).lexically_normal();
    const fs::path absoluteRoot = fs::absolute(root, error).lexically_normal();
    const fs::path relative = absoluteFile.lexically_relative(absoluteRoot);
    if (error || relative.empty() || relative == "." || *relative.begin() == "..")
        return absoluteFile.generic_string();
    return relative.generic_string();
}

fs::path Project::LocateStoredPath(const std::string& stored) const
{
    const fs::path path(stored);
    // Empty and absolute paths pass through unchanged; a relative one is joined to the root,
    // undoing StoredPath.
    return path.empty() || path.is_absolute() ? path : root / path;
}

std::optional<fs::path> Project::ResolvePath(const std::string& relative) const
{
    auto resolved = SafePath::Inside(root, relative);
    if (!resolved)
        spdlog::error("Refused the project path '{}': it leads outside the project folder {}", relative, root.string());
    return resolved;
}

bool Project::HasSafePaths() const
{
    const ProjectCorvantis::Paths& paths = projectFile->data.paths;
    // Each path is resolved before the && test, so every refused path is logged, not only the
    // first.
    bool safe = ResolvePath(paths.settings).has_value();
    safe = ResolvePath(paths.packages).has_value() && safe;
    for (const std::string& scene : paths.scenes)
        safe = ResolvePath(scene).has_value() && safe;
    return safe;
}

} // namespace Corvantis::Project
