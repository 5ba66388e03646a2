#pragma once

#include "app/gui/Icons.h"
#include "app/gui/Window.h"
#include "scene/project/ProjectCreateOptions.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

struct git_repository;
class Scene;
namespace Corvantis::Project {
class Project;
}

namespace Corvantis::GUI {

// The new-project wizard: a modal window that makes a project folder with its
// files and a first scene "Main", optionally a git repository with a ".gitignore",
// a README and a remote, records the project among the recent projects and makes
// it the open project.
class ProjectWizard : public Window {
public:
    static constexpr const char* Title = ICON_CI_FILE_TEXT " New Project";
    static constexpr const char* ProjectFileName = "project.corvantis";
    static constexpr const char* GitignoreTemplate = "res/templates/gitignore";
    static constexpr const char* FirstSceneName = "Main";
    // Edit buffer sizes: texts are limited to one byte less.
    static constexpr std::size_t FieldCapacity = 256;
    static constexpr std::size_t ReadmeCapacity = 2048;
    static constexpr const char* WhilePlaying = "Stop the played scene before creating a project.";

    ProjectWizard() : Window(false) {}

    void Draw() override;

    // Why a project name cannot be used, for the user; nothing when it can. A name
    // becomes one folder: it must not be empty, ".", "..", hold "/", "\" or control
    // characters, nor be longer than 255 bytes.
    static std::optional<std::string> CheckName(const std::string& name);

    // Creates the project from the fields. True when the project was made and is
    // now the open project (the wizard then closes), the project open before left
    // as ProjectScenes::LeaveProject leaves it; otherwise `problem` says why, or
    // nothing is set for empty fields, and no project is made current. Nothing is
    // made while a scene is played.
    bool createProject();

    Corvantis::Project::ProjectCreateOptions options;
    std::string projectName;
    // The folder in which the project folder is made; empty until the user
    // types or chooses one.
    std::string projectPath;
    // The last attempt found the project folder already there.
    bool directoryExists = false;
    // Why the last attempt failed, shown in the window until the next one.
    std::string problem;

private:
    void drawFields();
    void drawGitOptions();
    void drawWarnings() const;
    void choosePath();
    // Writes the first scene into the new project and lists it; null when that failed.
    static std::shared_ptr<Scene> storeFirstScene(Corvantis::Project::Project& project);
    // Makes the new project's first scene the active scene where scenes can change.
    static void activateScene(std::shared_ptr<Scene> scene);
    // The git set-up of a new project folder. Failures are logged and the remaining
    // steps still run: the project stays created and open.
    void initGitRepository(const std::string& folder) const;
    void setRemote(git_repository* repository) const;
    void copyGitignore(const std::filesystem::path& folder) const;

    bool focusName = true;
};

} // namespace Corvantis::GUI
