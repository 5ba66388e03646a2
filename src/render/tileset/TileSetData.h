#pragma once

#include "render/tileset/Tile.h"

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Corvantis::Graphics {

// The stored record of a tileset, kept inside a tilemap's component data under
// "tileSet": the atlas image and its tiles as pixel rectangles.
//
// JSON: "type", "version", "name", "atlas" {"path", "size": [width, height]} and
// "tiles" [{"position": [x, y], "size": [w, h], "texture"}]. Reading requires every
// key at every level; a pair must be an array of at least two integers (an
// object {"x", "y"} is read too), integers are range-checked. Any type text is
// accepted and written back. The texture id is runtime state and never stored.
struct TileSetData {
    std::string type = "Corvantis::Rendering::Tileset";
    std::int32_t version = 1;
    std::string name;
    std::string atlasPath;
    glm::ivec2 atlasSize{0};
    // The texture made when the tileset was created in the inspector, or the
    // atlas texture once loaded.
    std::uint32_t textureId = 0;
    std::vector<Tile> tiles;

    bool operator==(const TileSetData&) const = default;
};

void to_json(nlohmann::json& json, const TileSetData& data);
void from_json(const nlohmann::json& json, TileSetData& data);

} // namespace Corvantis::Graphics
