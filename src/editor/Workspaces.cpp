/*
 * Keeps the saved window layouts of the workspaces folder and moves the user interface between
 * them. A file name holds the workspace name before the first "@" and a monitor topology after it.
 * layoutFiles feeds List, which caches the distinct names, and findOverrides, which maps each
 * topology to its file for FileFor, Switch and Export. Switch only records requestedWorkspacePath
 * and asks the application to restart the UI; currentWorkspacePath names the file the live layout
 * came from and is what Save, Duplicate, DeleteCurrent and the name queries read. Choose runs the
 * save-changes prompt before Switch while the GUI library holds unsaved layout changes.
 */
#include "editor/Workspaces.h"

#include "app/Application.h"
#include "app/DocumentWriter.h"
#include "app/Paths.h"
#include "app/config/EngineConfig.h"
#include "app/gui/GuiManager.h"
#include "app/gui/MsgBox.h"
#include "app/gui/SaveWorkspaceDialog.h"
#include "app/platform/FileLimits.h"
#include "app/platform/FileReader.h"

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>
#include <system_error>

namespace fs = std::filesystem;
using Corvantis::DocumentWriter;
using Corvantis::WorkspaceArchive;
using Corvantis::Platform::FileReader;

namespace {

std::string workspaceName(const fs::path& file)
{
    const std::string stem = file.stem().string();
    return stem.substr(0, stem.find('@'));
}

// The folder's regular ".ini" files in file-name order.
std::vector<fs::path> layoutFiles()
{
    std::vector<fs::path> files;
    const fs::path folder = Workspaces::GetDirectory();
    std::error_code error;
    // Iteration stops at the first error, whether in opening or in advancing, and the files found
    // before it are still returned. A missing folder gives an empty list and the log line below.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        // A separate error code, so a failed type check only skips that entry instead of ending
        // the loop.
        std::error_code typeError;
        if (it->is_regular_file(typeError) && it->path().extension() == ".ini")
            files.push_back(it->path());
    }
    if (error)
        spdlog::error("Cannot read the workspaces folder {}: {}", folder.string(), error.message());
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

fs::path Workspaces::GetDirectory() { return Paths::GetConfigDirectory() / "workspaces"; }

// Example: work areas 1920x1040 and 1080x1880 give "hv"; a square area gives 'v' because its width
// is not greater than its height; no monitors give "".
std::string Workspaces::TopologyOf(const std::vector<std::pair<int, int>>& workAreas)
{
    std::string topology;
    for (const auto& [width, height] : workAreas)
        topology += width > height ? 'h' : 'v';
    return topology;
}

std::string Workspaces::GetTopology()
{
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    std::vector<std::pair<int, int>> workAreas;
    // glfwGetMonitors returns null when it finds no monitors or GLFW is not running, which leaves
    // the topology empty.
    for (int i = 0; monitors != nullptr && i < count; ++i) {
        int x = 0, y = 0, width = 0, height = 0;
        glfwGetMonitorWorkarea(monitors[i], &x, &y, &width, &height);
        workAreas.emplace_back(width, height);
    }
    return TopologyOf(workAreas);
}

std::string Workspaces::GetCurrentName() { return workspaceName(currentWorkspacePath); }

bool Workspaces::IsTopologyOverride()
{
    // Looks only at the stem's text, so "Work@hv" counts as a variant whether or not "Work.ini"
    // exists.
    return fs::path(currentWorkspacePath).stem().string().find('@') != std::string::npos;
}

std::vector<std::string> Workspaces::List(bool rescan)
{
    const fs::path folder = GetDirectory();
    // The cached names are returned only while the folder equals the one last read; listedFolder
    // starts empty, so the first call always reads.
    if (!rescan && listedFolder == folder)
        return names;
    names.clear();
    for (const fs::path& file : layoutFiles()) {
        const std::string name = workspaceName(file);
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    listedFolder = folder;
    return names;
}

std::map<std::string, fs::path> Workspaces::findOverrides(const fs::path& baseFile)
{
    std::map<std::string, fs::path> files;
    const std::string base = baseFile.stem().string();
    for (const fs::path& file : layoutFiles()) {
        const std::string stem = file.stem().string();
        const std::size_t at = stem.find('@');
        if (at == std::string::npos) {
            if (stem == base)
                files["*"] = file;
        } else if (stem.substr(0, at) == base) {
            files[stem.substr(at + 1)] = file;
        }
    }
    return files;
}

fs::path Workspaces::FileFor(const fs::path& baseFile, const std::string& topology)
{
    const auto variants = findOverrides(baseFile);
    const auto variant = variants.find(topology);
    // With no variant for the topology the given file is returned unchanged, whether or not it
    // exists.
    return variant != variants.end() ? variant->second : baseFile;
}

void Workspaces::Switch(const fs::path& file)
{
    // Takes effect only when the application restarts the user interface and loads this path.
    requestedWorkspacePath = FileFor(file, GetTopology()).string();
    Application::Get().RequestUIRestart();
}

bool Workspaces::HasUnsavedChanges()
{
    return ImGui::GetCurrentContext() != nullptr && ImGui::GetIO().WantSaveIniSettings;
}

void Workspaces::Choose(const fs::path& file)
{
    if (!HasUnsavedChanges()) {
        Switch(file);
        return;
    }
    const std::string current = GetCurrentName();
    auto prompt = std::make_shared<Corvantis::GUI::SaveWorkspaceDialog>(current);
    // The handler runs after Choose has returned, so it captures the file and name by value; the
    // dialog's result is read as a bool that says whether to save first.
    auto answer = [file, current](bool accepted, void* result) {
        if (!accepted)
            return;
        // Switching after a failed save would drop the changes the user kept.
        if (*static_cast<bool*>(result) && !Save()) {
            ReportFailure("The workspace \"" + current + "\" could not be saved, so it stays open. See the log.");
            return;
        }
        Switch(file);
    };
    GuiManager& manager = GuiManager::Get();
    const auto entry =
        manager.AddDialog(prompt, std::move(answer), true, ImGuiWindowFlags_NoCollapse, ImVec2(800.0f, 500.0f));
    manager.OpenDialog(entry.title);
}

bool Workspaces::Save(const fs::path& file)
{
    // An empty argument falls back to the current file; when that is empty too, nothing is
    // written.
    const fs::path target = file.empty() ? fs::path(currentWorkspacePath) : file;
    if (ImGui::GetCurrentContext() == nullptr || target.empty()) {
        spdlog::error("Cannot save the workspace {}: no user interface is running", target.string());
        return false;
    }
    return DocumentWriter::WriteText(target, ImGui::SaveIniSettingsToMemory());
}

bool Workspaces::Duplicate(const fs::path& file, bool replace)
{
    std::error_code error;
    // symlink_status also counts a dangling link as existing, and a failed check yields a type
    // other than not_found, so it refuses as well.
    if (!replace && fs::symlink_status(file, error).type() != fs::file_type::not_found) {
        spdlog::error("Cannot duplicate the workspace: copy {} to {}: the file exists", currentWorkspacePath,
                      file.string());
        return false;
    }
    std::string layout;
    const FileReader reader;
    // Reads the file on disk, so layout changes not yet saved are not part of the copy.
    const auto read = reader.ReadDocument(currentWorkspacePath, layout);
    if (read != FileReader::Outcome::Read) {
        spdlog::error("Cannot duplicate the workspace: copy {} to {}: {}", currentWorkspacePath, file.string(),
                      reader.Explain(read, currentWorkspacePath, Corvantis::Platform::FileLimits::Document));
        return false;
    }
    if (!DocumentWriter::WriteText(file, layout))
        return false;
    currentWorkspacePath = file.string();
    return true;
}

bool Workspaces::DeleteCurrent(const fs::path& file)
{
    std::error_code error;
    // fs::remove reports no error for a file that is already gone, so a missing current file still
    // leads to the switch.
    fs::remove(currentWorkspacePath, error);
    if (error) {
        spdlog::error("Cannot delete the workspace: remove {}: {}", currentWorkspacePath, error.message());
        return false;
    }
    // Switch applies FileFor, so the default target may load Default's variant for the present
    // monitors.
    Switch(file.empty() ? GetDirectory() / "Default.ini" : file);
    return true;
}

WorkspaceArchive::Outcome Workspaces::Export(const fs::path& archive)
{
    std::vector<fs::path> files;
    // The map is ordered by key and "*" sorts before the topology letters, so the base file is
    // packed first. GetCurrentName drops any "@" part, so exporting from a variant still packs the
    // whole workspace.
    for (const auto& [topology, file] : findOverrides(GetDirectory() / (GetCurrentName() + ".ini")))
        files.push_back(file);
    WorkspaceArchive::Outcome outcome = WorkspaceArchive::Write(archive, files);
    if (outcome.Ok())
        spdlog::info("Exported the workspace {} to {}", GetCurrentName(), archive.string());
    return outcome;
}

WorkspaceArchive::Outcome Workspaces::Import(const fs::path& archive)
{
    WorkspaceArchive::Outcome outcome = WorkspaceArchive::Extract(archive, GetDirectory());
    if (outcome.Ok()) {
        spdlog::info("Imported {} files from {} into the workspaces folder", outcome.files.size(), archive.string());
        // Refreshes the cached names; WorkspacesMenu keeps its own copy and rescans separately.
        List(true);
    }
    return outcome;
}

void Workspaces::onMonitorChanged(GLFWmonitor*, int)
{
    // Goes through Choose, so unsaved changes are asked about first, and FileFor picks the variant
    // for the new arrangement from the base file.
    if (Corvantis::EngineConfig::GetData().appearance.automaticWorkspaceSwitching)
        Choose(GetDirectory() / (GetCurrentName() + ".ini"));
}

void Workspaces::ReportFailure(const std::string& message)
{
    Corvantis::GUI::MsgBox::ShowMsgBox("Workspaces", message, Corvantis::GUI::MsgBox::Ok, nullptr);
}
