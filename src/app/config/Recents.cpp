#include "app/config/Recents.h"

#include <algorithm>

namespace Corvantis {

void Recents::AddProject(RecentProject project)
{
    auto& projects = data.projects;
    const auto same = std::find_if(projects.begin(), projects.end(),
                                   [&](const RecentProject& entry) { return entry.uuid == project.uuid; });
    if (same != projects.end())
        projects.erase(same);
    projects.insert(projects.begin(), std::move(project));
}

} // namespace Corvantis
