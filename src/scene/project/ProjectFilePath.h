#pragma once

#include <filesystem>
#include <string>

namespace Corvantis::Project {

// How components and documents keep the files they use (sounds, textures,
// materials, animations): the open project's stored paths (Project::StoredPath and
// Project::LocateStoredPath), so that a project keeps its files wherever it is
// moved; while no project is open, paths as they are.
class ProjectFilePath {
public:
    // Where a stored path points: a relative one is taken from the open project's
    // folder; absolute ones, and every path while no project is open, as given.
    static std::filesystem::path Resolve(const std::string& stored);

    // How a chosen file is stored: relative to the open project's folder when it
    // lies inside it (generic separators), else absolute; as given without a project.
    static std::string Stored(const std::filesystem::path& chosen);

    // True when the file is one of the open project's own, which the editor may
    // rewrite in place: a regular file, not a link, inside the project's folder
    // (SafePath::IsRegularFileInside). False while no project is open.
    static bool IsOwnFile(const std::filesystem::path& file);
};

} // namespace Corvantis::Project
