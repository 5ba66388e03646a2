#include "editor/Workspaces.h"

#include "app/Application.h"
#include "app/DocumentWriter.h"
#include "app/Paths.h"
#include "app/config/EngineConfig.h"

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <spdlog/spdlog.h>

#include <system_error>

namespace fs = std::filesystem;
using Corvantis::DocumentWriter;

namespace {

std::string workspaceName(const fs::path& file)
{
    const std::string stem = file.stem().string();
    return stem.substr(0, stem.find('@'));
}

} // namespace

fs::path Workspaces::GetDirectory() { return Paths::GetConfigDirectory() / "workspaces"; }

std::string Workspaces::GetTopology()
{
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    std::string topology;
    for (int i = 0; monitors != nullptr && i < count; ++i) {
        int x = 0, y = 0, width = 0, height = 0;
        glfwGetMonitorWorkarea(monitors[i], &x, &y, &width, &height);
        topology += width > height ? 'h' : 'v';
    }
    return topology;
}

std::string Workspaces::GetCurrentName() { return workspaceName(currentLayoutPath); }

bool Workspaces::IsTopologyOverride()
{
    return fs::path(currentLayoutPath).stem().string().find('@') != std::string::npos;
}

std::map<std::string, fs::path> Workspaces::findOverrides(const fs::path& baseFile)
{
    std::map<std::string, fs::path> files;
    const std::string base = baseFile.stem().string();
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(GetDirectory(), error)) {
        if (!entry.is_regular_file(error) || entry.path().extension() != ".ini")
            continue;
        const std::string stem = entry.path().stem().string();
        const std::size_t at = stem.find('@');
        if (at == std::string::npos) {
            if (stem == base)
                files["*"] = entry.path();
        } else if (stem.substr(0, at) == base) {
            files[stem.substr(at + 1)] = entry.path();
        }
    }
    if (error)
        spdlog::error("Cannot read the workspaces folder {}: {}", GetDirectory().string(), error.message());
    return files;
}

void Workspaces::Switch(const fs::path& file)
{
    const auto variants = findOverrides(file);
    const auto variant = variants.find(GetTopology());
    requestedLayoutPath = (variant != variants.end() ? variant->second : file).string();
    Application::Get().RequestUIRestart();
}

bool Workspaces::Save(const fs::path& file)
{
    const fs::path target = file.empty() ? fs::path(currentLayoutPath) : file;
    if (ImGui::GetCurrentContext() == nullptr || target.empty()) {
        spdlog::error("Cannot save the workspace {}: no user interface is running", target.string());
        return false;
    }
    return DocumentWriter::WriteText(target, ImGui::SaveIniSettingsToMemory());
}

bool Workspaces::Duplicate(const fs::path& file)
{
    std::error_code error;
    fs::copy_file(currentLayoutPath, file, fs::copy_options::none, error);
    if (error) {
        spdlog::error("Cannot duplicate the workspace: copy {} to {}: {}", currentLayoutPath, file.string(),
                      error.message());
        return false;
    }
    currentLayoutPath = file.string();
    return true;
}

bool Workspaces::DeleteCurrent(const fs::path& file)
{
    std::error_code error;
    fs::remove(currentLayoutPath, error);
    if (error) {
        spdlog::error("Cannot delete the workspace: remove {}: {}", currentLayoutPath, error.message());
        return false;
    }
    Switch(file.empty() ? GetDirectory() / "Default.ini" : file);
    return true;
}

void Workspaces::onMonitorChanged(GLFWmonitor*, int)
{
    if (Corvantis::EngineConfig::GetData().appearance.automaticWorkspaceSwitching)
        Switch(GetDirectory() / (GetCurrentName() + ".ini"));
}
