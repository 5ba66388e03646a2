#pragma once

#include "app/JsonField.h"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// Every key is required when reading; keys the record does not know are dropped.

namespace Corvantis::Project {

// The project file "project.corvantis": the project's identity and where its
// other documents lie.
struct ProjectCorvantis {
    // Paths relative to the project folder.
    struct Paths {
        std::string settings = "settings.corv";
        std::string packages = "package-settings.corv";
        // "data/<scene uuid>.json", in the order first added, each once.
        std::vector<std::string> scenes;

        bool operator==(const Paths&) const = default;
    };

    int version = 1;
    std::string type = "Corvantis::Project";
    std::string name = "A Corvantis Project";
    std::string uuid;
    Paths paths;

    bool operator==(const ProjectCorvantis&) const = default;
};
CORVANTIS_JSON_RECORD(ProjectCorvantis::Paths, settings, packages, scenes)
CORVANTIS_JSON_RECORD(ProjectCorvantis, version, type, name, uuid, paths)

} // namespace Corvantis::Project
