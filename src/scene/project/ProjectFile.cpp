/*
 * Binds the project file document to its path at format version 1 and reports read failures in the
 * error dialog.
 */
#include "scene/project/ProjectFile.h"

#include <utility>

namespace Corvantis::Project {

ProjectFile::ProjectFile(std::filesystem::path path) : Config<ProjectCorvantis>(std::move(path))
{
    currentVersion = 1;
    showErrorDialog = true;
}

} // namespace Corvantis::Project
