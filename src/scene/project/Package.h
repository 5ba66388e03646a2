#pragma once

#include "app/JsonField.h"

#include <string>

#include <nlohmann/json.hpp>

namespace Corvantis::Project {

// One package named with its repository and version, as the project's packages
// file and the editor's plugin list store it.
struct Package {
    std::string repoUrl;
    std::string name;
    std::string version;

    bool operator==(const Package&) const = default;
};

// Every key is required when reading.
CORVANTIS_JSON_RECORD(Package, repoUrl, name, version)

} // namespace Corvantis::Project
