/*
 * Runs the new-project modal. The user gives a name and a parent folder, by typing or choosing
 * one, then presses Enter or Create Project. The wizard builds the project folder, its project,
 * settings and packages files, and a first scene on disk. Only after all of that succeeds does it
 * record the project in the recents, store and release the old project's scenes, switch the
 * application to the new project and try to make the first scene active. Git setup runs last, and
 * its failures are only logged.
 */
#include "editor/ProjectWizard.h"

#include "app/Application.h"
#include "app/DocumentWriter.h"
#include "app/Utils.h"
#include "app/config/EngineConfig.h"
#include "app/config/Recents.h"
#include "app/git/GitHandle.h"
#include "app/git/GitLibrary.h"
#include "app/git/RemoteText.h"
#include "app/gui/FileDialog.h"
#include "app/gui/GuiManager.h"
#include "app/gui/components/BoundedTextField.h"
#include "editor/ProjectScenes.h"
#include "editor/SceneDialogs.h"
#include "scene/Scene.h"
#include "scene/project/Project.h"

#include <git2.h>
#include <imgui.h>
#include <spdlog/spdlog.h>

#include <fstream>
#include <memory>

namespace fs = std::filesystem;

namespace Corvantis::GUI {

using Components::BoundedTextField;
using Git::RemoteText;

namespace {

const ImVec4 Invalid{0.9f, 0.49f, 0.5f, 1.0f};
const ImVec4 Amber{0.85f, 0.73f, 0.49f, 1.0f};
constexpr const char* ChooseKey = "ChooseProjectPath";

// Any difference between the URL and its redacted form means the redaction found credentials to
// remove.
bool holdsCredentials(const std::string& url) { return RemoteText::RedactCredentials(url) != url; }

} // namespace

// Checks run in order and the first failure's message is returned; nullopt means the name can be
// used as one folder name. The length check keeps the name below FieldCapacity bytes, the same
// capacity the name field is given.
std::optional<std::string> ProjectWizard::CheckName(const std::string& name)
{
    if (name.empty())
        return "Invalid Project Name!";
    if (name == "." || name == "..")
        return "The project name cannot be \".\" or \"..\".";
    if (name.find_first_of("/\\") != std::string::npos)
        return "The project name cannot hold \"/\" or \"\\\": it becomes one folder.";
    // Bytes below 0x20 and 0x7F are refused. The cast to unsigned char keeps the bytes of
    // multibyte UTF-8 characters, which are negative where char is signed, from being taken for
    // control characters.
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return "The project name cannot hold control characters.";
    if (name.size() >= FieldCapacity)
        return "The project name is too long (at most 255 bytes).";
    return std::nullopt;
}

void ProjectWizard::Draw()
{
    // While the modal is closed, focusName is set again so that the name field takes focus the
    // next time it opens.
    if (!BeginModal(Title, &open,
                    ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoScrollbar)) {
        focusName = true;
        return;
    }
    drawFields();
    drawGitOptions();
    drawWarnings();
    // The folder chooser belongs to this modal, so it opens above it.
    FileDialog& dialog = FileDialog::Get();
    if (dialog.IsOpened(ChooseKey)) {
        // Centred over the editor, whatever the screen's size.
        ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
        ImGui::SetNextWindowSize(ImVec2(720.0f, 480.0f), ImGuiCond_FirstUseEver);
    }
    // Display returns true once the dialog is finished. Only an OK choice replaces the typed path,
    // and the dialog is closed either way.
    if (dialog.Display(ChooseKey, ImGuiWindowFlags_NoCollapse)) {
        if (dialog.IsOk())
            projectPath = dialog.GetCurrentPath();
        dialog.Close();
    }
    EndModal(Title);
}

void ProjectWizard::drawFields()
{
    // A new wizard takes typing at once: name, Tab, folder, Enter creates. The
    // folder starts empty, so no project lands anywhere the user did not choose;
    // the chooser starts in the default project folder.
    if (focusName) {
        ImGui::SetKeyboardFocusHere();
        focusName = false;
    }
    // Enter in either field or a click on the button sets create, so any of the three starts
    // createProject in the same frame.
    bool create = BoundedTextField("Project Name##", projectName, FieldCapacity, ImGuiInputTextFlags_EnterReturnsTrue);
    if (projectName.empty())
        ImGui::TextColored(Invalid, "Invalid Project Name!");
    else if (const auto nameProblem = CheckName(projectName))
        ImGui::TextColored(Invalid, "%s", nameProblem->c_str());

    create |= BoundedTextField("Project Path##", projectPath, FieldCapacity, ImGuiInputTextFlags_EnterReturnsTrue);
    ImGui::SameLine();
    if (ImGui::Button(ICON_CI_FOLDER "##ChooseProjectPath"))
        choosePath();
    if (projectPath.empty())
        ImGui::TextColored(Invalid, "Invalid File Path!");

    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + 125.0f);
    if (ImGui::Button("Create Project"))
        create = true;
    if (create)
        createProject();
}

void ProjectWizard::choosePath()
{
    FileDialog::Config config;
    config.path = EngineConfig::GetData().defaultProjectPath;
    config.mode = FileDialog::Mode::ChooseFolder;
    config.flags = FileDialog::FlagModal;
    FileDialog::Get().Open(ChooseKey, "Choose Project Directory", "", config);
}

void ProjectWizard::drawGitOptions()
{
    ImGui::Checkbox("Initialise Git Repository", &options.initGit);
    if (!options.initGit)
        return;
    ImGui::Separator();
    ImGui::Checkbox("Use recommended .gitignore", &options.useRecommendedGitignore);
    BoundedTextField("Remote Name##", options.remoteName, FieldCapacity);
    BoundedTextField("Remote URL##", options.remoteUrl, FieldCapacity);
    ImGui::Checkbox("Create README.md", &options.createReadme);
    if (options.createReadme)
        BoundedTextField("##README", options.readmeText, ReadmeCapacity, 0, ImVec2(400.0f, 200.0f));
}

void ProjectWizard::drawWarnings() const
{
    if (options.initGit) {
        if (options.remoteName.empty())
            ImGui::TextColored(Amber, "Empty Remote Name, will default to 'origin'");
        if (options.remoteUrl.empty())
            ImGui::TextColored(Amber, "Empty remote URL, this will require manual setup!");
        else if (holdsCredentials(options.remoteUrl))
            ImGui::TextColored(Amber,
                               "The remote URL holds credentials: the repository's configuration keeps them "
                               "in the clear. A credential helper is safer.");
    }
    if (directoryExists)
        ImGui::TextColored(Invalid, "Directory already exists!");
    if (!problem.empty())
        ImGui::TextColored(Invalid, "%s", problem.c_str());
}

bool ProjectWizard::createProject()
{
    // Empty fields return before problem is cleared, since they already have their own messages
    // beside the fields.
    if (projectPath.empty() || projectName.empty())
        return false;
    problem.clear();
    if (!ProjectScenes::CanReplaceProject()) {
        problem = WhilePlaying;
        return false;
    }
    if (const auto nameProblem = CheckName(projectName)) {
        problem = *nameProblem;
        return false;
    }

    const fs::path folder = fs::path(projectPath) / projectName;
    std::error_code error;
    // symlink_status does not follow links, so a dangling link with this name also counts as
    // existing. Any type other than not_found blocks creation.
    directoryExists = fs::symlink_status(folder, error).type() != fs::file_type::not_found;
    if (directoryExists)
        return false;
    // A false result without an error means the folder appeared after the check above. Both cases
    // stop here, with the error text if there is any.
    if (!fs::create_directory(folder, error) || error) {
        spdlog::error("Failed to create the project folder {}: {}", folder.string(), error.message());
        problem = "The project folder could not be created: " + error.message();
        return false;
    }
    spdlog::info("Creating project: {}. Using Git: {}", projectName, options.initGit);

    auto project = std::make_shared<Corvantis::Project::Project>(projectName, folder / ProjectFileName);
    std::shared_ptr<Scene> scene;
    // The first scene is stored only after the three project files are written. On any failure the
    // created folder and whatever was written stay, and the application keeps the old project.
    if (!project->Create(options) || !project->SaveSettings() || !project->SavePackages() ||
        !(scene = storeFirstScene(*project))) {
        spdlog::error("Failed to create the project {} in {}", projectName, folder.string());
        problem = "The project could not be created completely in " + folder.string() + ". See the log for details.";
        return false;
    }

    Recents& recents = Recents::Get();
    recents.AddProject({projectName, project->projectFile->data.uuid, (folder / ProjectFileName).string()});
    recents.Save();
    // This must come before SetProject. StoreAll writes into whatever project the application
    // holds, so the old scenes go to the old project, and afterwards none of them stays held.
    ProjectScenes::LeaveProject();
    // Makes the asset table empty: the new project has no assets yet.
    Application::Get().SetProject(project);
    // The first scene takes the place of the scenes let go.
    activateScene(std::move(scene));

    // Git setup runs after the switch, so its failures are logged but do not undo the created
    // project.
    if (options.initGit)
        initGitRepository(folder.string());

    // Only the name is cleared, so the next wizard starts with the same folder and Git options.
    projectName.clear();
    CloseModal(&open);
    return true;
}

std::shared_ptr<Scene> ProjectWizard::storeFirstScene(Corvantis::Project::Project& project)
{
    // A fresh UUID identifies the scene. It is returned only when it was stored, so the caller
    // never activates a scene that is missing from disk.
    auto scene = std::make_shared<Scene>(FirstSceneName, Utils::GenerateUUID());
    if (project.StoreScene(*scene) != Corvantis::Project::Project::StoreOutcome::Stored)
        return nullptr;
    return scene;
}

void ProjectWizard::activateScene(std::shared_ptr<Scene> scene)
{
    // The UUID is copied before the scene is moved into the scene manager.
    const std::string uuid = scene->GetUUID();
    // While a scene plays, or when a loaded scene has the name, the new one stays on disk only.
    if (SceneDialogs::ScenesChangeable() && Application::Get().sceneManager.AddScene(std::move(scene)))
        SceneDialogs::Activate(uuid);
    else
        spdlog::info("The new project's scene '{}' was written; open it with Open Scene", FirstSceneName);
}

void ProjectWizard::initGitRepository(const std::string& folder) const
{
    Git::GitLibrary::Init();
    git_repository_init_options init = GIT_REPOSITORY_INIT_OPTIONS_INIT;
    // MKPATH lets libgit2 create any missing folders on the way to the repository.
    init.flags = GIT_REPOSITORY_INIT_MKPATH;
    init.description = "Corvantis Project";
    git_repository* raw = nullptr;
    if (git_repository_init_ext(&raw, folder.c_str(), &init) != 0)
        spdlog::error("Failed to initialise git repository: {}", Git::GitLibrary::LastErrorMessage());
    const Git::RepositoryHandle repository(raw);

    // The .gitignore and README do not use the repository handle and are written even when init
    // failed. Only the remote step needs the handle.
    if (options.useRecommendedGitignore)
        copyGitignore(folder);
    if (options.createReadme && !DocumentWriter::WriteText(fs::path(folder) / "README.md", options.readmeText))
        spdlog::error("Failed writing README.md");
    if (!options.remoteUrl.empty()) {
        if (repository)
            setRemote(repository.get());
        else
            spdlog::error("Failed to set remote URL: there is no repository");
    }
}

void ProjectWizard::copyGitignore(const fs::path& folder) const
{
    // A missing template or a read error leaves the stream failed before end of file, so checking
    // eof after the loop separates a full read from those cases. Every copied line, the last one
    // included, ends with a newline.
    std::ifstream source(GitignoreTemplate);
    std::string text;
    for (std::string line; source && std::getline(source, line);)
        text += line + "\n";
    if (!source.eof() || !DocumentWriter::WriteText(folder / ".gitignore", text))
        spdlog::error("Failed copying .gitignore contents!");
}

void ProjectWizard::setRemote(git_repository* repository) const
{
    // An empty name falls back to origin, as the warning in drawWarnings tells the user.
    const std::string name = options.remoteName.empty() ? "origin" : options.remoteName;
    // Created with its fetch refspec, so the first fetch finds the remote's branches.
    git_remote* remote = nullptr;
    if (git_remote_create(&remote, repository, name.c_str(), options.remoteUrl.c_str()) != 0) {
        // The libgit2 message may quote the URL, so it is redacted before it is logged.
        spdlog::error("Failed to set remote URL: {}",
                      RemoteText::RedactCredentials(Git::GitLibrary::LastErrorMessage()));
        return;
    }
    // Only the local handle is freed; the remote stays in the repository's configuration.
    git_remote_free(remote);
    spdlog::info("Remote '{}' set to {}", name, RemoteText::RedactCredentials(options.remoteUrl));
}

} // namespace Corvantis::GUI
