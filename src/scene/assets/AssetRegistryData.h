#pragma once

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
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(AssetRegistryData, type, version, assets)

} // namespace Corvantis::Project::Assets
