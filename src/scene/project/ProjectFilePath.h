#pragma once

#include <filesystem>
#include <string>

namespace Corvantis::Project {

// How components keep the files they use (sounds, textures, materials): a file
// inside the open project is stored relative to the project's folder, so that a
// project keeps its files wherever it is moved; anything else as chosen.
class ProjectFilePath {
public:
    // Where a stored path points: a relative one is taken from the open project's
    // folder; absolute ones, and every path while no project is open, as given.
    static std::filesystem::path Resolve(const std::string& stored);

    // How a chosen file is stored: relative to the open project's folder when it
    // lies inside it (generic separators), else as chosen.
    static std::string Stored(const std::string& chosen);
};

} // namespace Corvantis::Project
