#include "app/config/Recents.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace Corvantis {

namespace {

// The path taken from the working folder when relative, without "." steps. ".."
// steps stay: through a link they lead elsewhere than the text suggests.
std::string absolutePath(const std::string& path)
{
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    if (error)
        return path;
    fs::path cleaned;
    for (const fs::path& part : absolute) {
        if (part != "." && !part.empty())
            cleaned /= part;
    }
    return cleaned.string();
}

} // namespace

void Recents::AddProject(RecentProject project)
{
    project.path = absolutePath(project.path);
    auto& projects = data.projects;
    const auto same = std::find_if(projects.begin(), projects.end(),
                                   [&](const RecentProject& entry) { return entry.uuid == project.uuid; });
    if (same != projects.end())
        projects.erase(same);
    projects.insert(projects.begin(), std::move(project));
}

} // namespace Corvantis
