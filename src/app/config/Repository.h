#pragma once

#include "app/JsonField.h"

#include <string>

#include <nlohmann/json.hpp>

namespace Corvantis {

// A git repository of packages that the package manager clones and fetches.
struct Repository {
    std::string name;
    std::string gitUrl;
    // Kept for the settings file; the git library in use cannot clone shallowly.
    int depth = 1;

    bool operator==(const Repository&) const = default;
};

// Every key is required when reading.
CORVANTIS_JSON_RECORD(Repository, name, gitUrl, depth)

} // namespace Corvantis
