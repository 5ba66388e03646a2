#pragma once

#include "render/TextureSettings.h"

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace Corvantis::Material {

// One texture slot of a material: the GL texture loaded for it, its image file
// and how it is sampled. The persisted slots of a material file and the runtime
// slots that are drawn have this same shape.
struct TextureData {
    // GL texture name; 0 for none. Runtime slots own theirs (see Material).
    int id = 0;
    std::string filePath;
    // Carried through reading, writing and copying; nothing interprets it.
    int mode = 0;
    TextureSettings settings;

    bool operator==(const TextureData&) const = default;
};

// A slot object of a material file: "filePath", "id", "mode" and "settings"
// ("magFilter", "minFilter", "uvScaleX", "uvScaleY", "wrapS", "wrapT").
void to_json(nlohmann::json& json, const TextureData& slot);
// Every key is required. Integers take any JSON number (a fraction is cut off)
// within their range, and "id", the sampling fields and the UV scales take a
// boolean as 0 or 1; "mode" takes numbers only; UV scales must be finite. A
// missing key raises the JSON library's out-of-range error naming it, any other
// bad value its type or out-of-range error.
void from_json(const nlohmann::json& json, TextureData& slot);

} // namespace Corvantis::Material
