/*
 * Each helper looks up the open project at call time and forwards to it; with no project open,
 * paths pass through unchanged and IsOwnFile answers false.
 */
#include "scene/project/ProjectFilePath.h"

#include "app/Application.h"
#include "scene/SafePath.h"
#include "scene/project/Project.h"

namespace Corvantis::Project {

namespace fs = std::filesystem;

fs::path ProjectFilePath::Resolve(const std::string& stored)
{
    const auto project = Application::Get().GetProject();
    return project != nullptr ? project->LocateStoredPath(stored) : fs::path(stored);
}

std::string ProjectFilePath::Stored(const fs::path& chosen)
{
    const auto project = Application::Get().GetProject();
    return project != nullptr ? project->StoredPath(chosen) : chosen.string();
}

bool ProjectFilePath::IsOwnFile(const fs::path& file)
{
    const auto project = Application::Get().GetProject();
    // The null check short-circuits first, so root is read only while a project is open.
    return project != nullptr && SafePath::IsRegularFileInside(project->root, file);
}

} // namespace Corvantis::Project
