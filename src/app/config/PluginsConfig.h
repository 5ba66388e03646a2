#pragma once

#include "app/JsonField.h"
#include "scene/project/Package.h"

#include <vector>

#include <nlohmann/json.hpp>

// Every key is required when reading.

namespace Corvantis {

// The plugin list, "plugins.json" in the settings folder.
struct PluginsConfig {
    int version = 1;
    std::vector<Project::Package> plugins;

    bool operator==(const PluginsConfig&) const = default;
};
CORVANTIS_JSON_RECORD(PluginsConfig, version, plugins)

} // namespace Corvantis
