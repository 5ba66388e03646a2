#pragma once

#include "render/material/TextureData.h"

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace Corvantis::Material {

// The persisted record of a material file (".crvmat").
struct MaterialData {
    std::string type = "Corvantis::Material";
    int version = 1;
    std::string name;
    std::string uuid;
    TextureData albedo;
    TextureData normal;
    TextureData specular;
    TextureData roughness;

    bool operator==(const MaterialData&) const = default;
};

void to_json(nlohmann::json& json, const MaterialData& material);
// Every key is required at every level; texts must be strings and "version"
// reads like a slot's "id". Raises the JSON library's errors as TextureData does.
void from_json(const nlohmann::json& json, MaterialData& material);

} // namespace Corvantis::Material
