#pragma once

#include "app/JsonField.h"
#include "app/config/PathText.h"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// Every key is required when reading.

namespace Corvantis {

// A project the editor opened or created; its UUID is its identity in the list.
struct RecentProject {
    std::string name;
    std::string uuid;
    // The project file's path, absolute, byte for byte as the file system names
    // it (it need not be UTF-8); stored in the file through PathText.
    std::string path;

    bool operator==(const RecentProject&) const = default;
};

inline void to_json(nlohmann::json& json, const RecentProject& project)
{
    json = {{"name", project.name}, {"uuid", project.uuid}, {"path", PathText::Encode(project.path)}};
}

inline void from_json(const nlohmann::json& json, RecentProject& project)
{
    JsonField::Read(json, "name", project.name);
    JsonField::Read(json, "uuid", project.uuid);
    project.path = PathText::Decode(JsonField::Text(json, "path"));
}

// The recent projects, "recents.json" in the settings folder.
struct RecentsConfig {
    int version = 1;
    // Most recently opened first, each UUID once.
    std::vector<RecentProject> projects;

    bool operator==(const RecentsConfig&) const = default;
};
CORVANTIS_JSON_RECORD(RecentsConfig, version, projects)

} // namespace Corvantis
