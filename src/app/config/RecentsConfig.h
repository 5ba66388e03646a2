#pragma once

#include "app/JsonField.h"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// Every key is required when reading.

namespace Corvantis {

// A project the editor opened or created; its UUID is its identity in the list.
struct RecentProject {
    std::string name;
    std::string uuid;
    // The project file's path as it was given when the project was opened.
    std::string path;

    bool operator==(const RecentProject&) const = default;
};
CORVANTIS_JSON_RECORD(RecentProject, name, uuid, path)

// The recent projects, "recents.json" in the settings folder.
struct RecentsConfig {
    int version = 1;
    // Most recently opened first, each UUID once.
    std::vector<RecentProject> projects;

    bool operator==(const RecentsConfig&) const = default;
};
CORVANTIS_JSON_RECORD(RecentsConfig, version, projects)

} // namespace Corvantis
