#include "scene/project/ProjectFilePath.h"

#include "app/Application.h"
#include "scene/project/Project.h"

namespace Corvantis::Project {

namespace fs = std::filesystem;

fs::path ProjectFilePath::Resolve(const std::string& stored)
{
    const fs::path given(stored);
    if (given.empty() || given.is_absolute())
        return given;
    const auto project = Application::Get().GetProject();
    return project != nullptr ? project->root / given : given;
}

std::string ProjectFilePath::Stored(const std::string& chosen)
{
    const auto project = Application::Get().GetProject();
    if (project == nullptr)
        return chosen;
    const fs::path inside = fs::path(chosen).lexically_normal().lexically_relative(project->root.lexically_normal());
    if (inside.empty() || *inside.begin() == "..")
        return chosen;
    return inside.generic_string();
}

} // namespace Corvantis::Project
