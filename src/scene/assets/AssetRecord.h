#pragma once

#include "app/JsonField.h"

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace Corvantis::Project::Assets {

// One asset file the registry knows, keyed by its UUID.
struct AssetRecord {
    std::string uuid;
    std::string name;
    // Relative to the project folder.
    std::string filePath;
    // The type tag of the asset kind, given by the file's extension.
    std::string type;
    std::int32_t version = 0;

    bool operator==(const AssetRecord&) const = default;
};
CORVANTIS_JSON_RECORD(AssetRecord, uuid, name, filePath, type, version)

} // namespace Corvantis::Project::Assets
