#pragma once

#include "app/JsonField.h"
#include "scene/project/Package.h"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// Every key is required when reading; keys the record does not know are dropped.

namespace Corvantis::Project {

// The project's packages file ("package-settings.corv" by default). The editor
// reads the list and writes it back unchanged.
struct ProjectPackagesData {
    std::string type = "Corvantis::Project::Packages";
    std::vector<Package> packages;

    bool operator==(const ProjectPackagesData&) const = default;
};
CORVANTIS_JSON_RECORD(ProjectPackagesData, type, packages)

} // namespace Corvantis::Project
