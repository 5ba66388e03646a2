/*
 * Converts one texture slot to and from its JSON object, with the sampling fields nested under
 * "settings". Reading builds a whole slot before it replaces the caller's.
 */
#include "render/material/TextureData.h"

#include "render/material/MaterialJson.h"

#include <nlohmann/json.hpp>

namespace Corvantis::Material {

void to_json(nlohmann::json& json, const TextureData& slot)
{
    const TextureSettings& settings = slot.settings;
    json = {
        {"filePath", slot.filePath},
        {"id", slot.id},
        {"mode", slot.mode},
        {"settings",
         {
             {"magFilter", settings.magFilter},
             {"minFilter", settings.minFilter},
             {"uvScaleX", static_cast<double>(settings.uvScaleX)},
             {"uvScaleY", static_cast<double>(settings.uvScaleY)},
             {"wrapS", settings.wrapS},
             {"wrapT", settings.wrapT},
         }},
    };
}

void from_json(const nlohmann::json& json, TextureData& slot)
{
    // Moved into slot only after every key has been read, so an exception from any key leaves slot
    // as it was.
    TextureData read;
    read.filePath = MaterialJson::Text(json, "filePath");
    read.id = MaterialJson::Integer(json, "id", true);
    // mode is the only field read with acceptBool false; every other integer field passes true.
    read.mode = MaterialJson::Integer(json, "mode", false);
    // A missing "settings" object throws here, before any sampling field is read.
    const nlohmann::json& settings = json.at("settings");
    read.settings.magFilter = MaterialJson::Integer(settings, "magFilter", true);
    read.settings.minFilter = MaterialJson::Integer(settings, "minFilter", true);
    read.settings.uvScaleX = MaterialJson::Float(settings, "uvScaleX");
    read.settings.uvScaleY = MaterialJson::Float(settings, "uvScaleY");
    read.settings.wrapS = MaterialJson::Integer(settings, "wrapS", true);
    read.settings.wrapT = MaterialJson::Integer(settings, "wrapT", true);
    slot = std::move(read);
}

} // namespace Corvantis::Material
