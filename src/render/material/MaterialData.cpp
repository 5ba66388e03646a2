/*
 * Converts a material record to and from the JSON object of its file, listing the keys in
 * alphabetical order; reading fills a separate record and moves it into place only at the end.
 */
#include "render/material/MaterialData.h"

#include "render/material/MaterialJson.h"

#include <nlohmann/json.hpp>

namespace Corvantis::Material {

void to_json(nlohmann::json& json, const MaterialData& material)
{
    json = {
        {"albedo", material.albedo},       {"name", material.name},         {"normal", material.normal},
        {"roughness", material.roughness}, {"specular", material.specular}, {"type", material.type},
        {"uuid", material.uuid},           {"version", material.version},
    };
}

void from_json(const nlohmann::json& json, MaterialData& material)
{
    // Filled first and moved in last, so an exception from any missing or mistyped key leaves the
    // caller's record as it was.
    MaterialData read;
    read.albedo = json.at("albedo").get<TextureData>();
    read.name = MaterialJson::Text(json, "name");
    read.normal = json.at("normal").get<TextureData>();
    read.roughness = json.at("roughness").get<TextureData>();
    read.specular = json.at("specular").get<TextureData>();
    read.type = MaterialJson::Text(json, "type");
    read.uuid = MaterialJson::Text(json, "uuid");
    read.version = MaterialJson::Integer(json, "version", true);
    material = std::move(read);
}

} // namespace Corvantis::Material
