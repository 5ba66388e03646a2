/*
 * Reads and writes the tileset record as JSON, with pairs written as two-element arrays and every
 * integer read through ReadInt32. Reading builds a separate record and assigns it only at the end,
 * so a malformed document leaves the caller's data as it was.
 */
#include "render/tileset/TileSetData.h"

#include "app/config/JsonInteger.h"

namespace Corvantis::Graphics {

namespace {
// A pair of integers: an array of at least two (only the first two are read), or
// an object with "x" and "y".
glm::ivec2 readPair(const nlohmann::json& json, const std::string& what)
{
    if (json.is_object())
        return {ReadInt32(json.at("x"), what + ".x"), ReadInt32(json.at("y"), what + ".y")};
    if (!json.is_array())
        throw nlohmann::json::type_error::create(302, what + " must be an array of two integers", &json);
    // at(1) throws the library's out-of-range error for an array shorter than two.
    return {ReadInt32(json.at(0), what + "[0]"), ReadInt32(json.at(1), what + "[1]")};
}

nlohmann::json writePair(const glm::ivec2& pair) { return nlohmann::json::array({pair.x, pair.y}); }
} // namespace

void to_json(nlohmann::json& json, const TileSetData& data)
{
    nlohmann::json tiles = nlohmann::json::array();
    for (const Tile& tile : data.tiles)
        tiles.push_back({{"position", writePair(tile.position)}, {"size", writePair(tile.size)}, {"texture", 0}});
    json = {{"type", data.type},
            {"version", data.version},
            {"name", data.name},
            {"atlas", {{"path", data.atlasPath}, {"size", writePair(data.atlasSize)}}},
            {"tiles", std::move(tiles)}};
}

void from_json(const nlohmann::json& json, TileSetData& data)
{
    TileSetData read;
    read.type = json.at("type").get<std::string>();
    read.version = ReadInt32(json.at("version"), "version");
    read.name = json.at("name").get<std::string>();
    const nlohmann::json& atlas = json.at("atlas");
    read.atlasPath = atlas.at("path").get<std::string>();
    read.atlasSize = readPair(atlas.at("size"), "atlas.size");
    const nlohmann::json& tiles = json.at("tiles");
    if (!tiles.is_array())
        throw nlohmann::json::type_error::create(302, "tiles must be an array", &tiles);
    for (const nlohmann::json& tile : tiles) {
        // A negative texture is refused after ReadInt32 has accepted the number itself.
        const std::int32_t texture = ReadInt32(tile.at("texture"), "tile texture");
        if (texture < 0)
            throw nlohmann::json::out_of_range::create(406, "tile texture must not be negative", &tile);
        read.tiles.push_back(
            {readPair(tile.at("position"), "tile position"), readPair(tile.at("size"), "tile size"), texture});
    }
    data = std::move(read);
}

} // namespace Corvantis::Graphics
