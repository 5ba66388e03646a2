#pragma once

#include "app/JsonField.h"
#include "scene/assets/AssetRecord.h"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Corvantis::Project::Assets {

// The registry's document record. The registry file itself is an array of
// records, read and written by the registry; this record only mirrors the table.
struct AssetRegistryData {
    std::string type = "Corvantis::AssetRegistry";
    int version = 1;
    std::vector<AssetRecord> assets;
};
CORVANTIS_JSON_RECORD(AssetRegistryData, type, version, assets)

} // namespace Corvantis::Project::Assets
