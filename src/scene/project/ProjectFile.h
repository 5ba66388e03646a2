#pragma once

#include "app/config/Config.h"
#include "scene/project/ProjectCorvantis.h"

#include <filesystem>

namespace Corvantis::Project {

// The project file document. An unreadable file is reported in the configuration
// error dialog, whose recreate action needs the document alive: always own it
// through a shared pointer.
class ProjectFile : public Config<ProjectCorvantis> {
public:
    explicit ProjectFile(std::filesystem::path path);
};

} // namespace Corvantis::Project
