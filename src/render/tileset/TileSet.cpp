/*
 * Builds a tileset's atlas tiles either by cutting the atlas image into a grid or from the
 * record's pixel rectangles, and turns them back into pixels for the record. Every new tile list
 * goes through replaceTiles, which stamps the current texture name on each tile and bumps the
 * generation that drawing compares. SetAtlasPath drops the texture, so the next AtlasTexture call
 * loads the new image.
 */
#include "render/tileset/TileSet.h"

#include "render/LoadTexture.h"
#include "scene/project/ProjectFilePath.h"

#include <glad/gl.h>
#include <spdlog/spdlog.h>

#include <cmath>

namespace Corvantis::Graphics {

namespace {
// Tiles sit side by side in the atlas: filtering or wrapping across their edges
// would bleed one tile into the next.
TextureSettings atlasSampling()
{
    TextureSettings settings;
    settings.wrapS = settings.wrapT = GL_CLAMP_TO_EDGE;
    settings.minFilter = GL_NEAREST;
    settings.magFilter = GL_NEAREST;
    return settings;
}
} // namespace

TileSet::TileSet() : Config<TileSetData>(std::filesystem::path()) {}

void TileSet::SetAtlasPath(std::string path)
{
    data.atlasPath = std::move(path);
    atlasTexture.Reset();
    // textureId is cleared too, so the record no longer names the released texture.
    data.textureId = 0;
    textureTried = false;
}

bool TileSet::CutAtlas(std::uint32_t cellWidth, std::uint32_t cellHeight)
{
    if (cellWidth < 1 || cellHeight < 1) {
        spdlog::error("Cannot cut the tileset atlas '{}' into cells of {} x {} pixels: cells must be at least 1 x 1",
                      data.atlasPath, cellWidth, cellHeight);
        // A refused cut still installs an empty list under a new generation, so drawing stops
        // using the previous tiles.
        replaceTiles({});
        return false;
    }
    const glm::ivec2 size = GetImageDimensions(Project::ProjectFilePath::Resolve(data.atlasPath).string());
    data.atlasSize = size;
    if (size.x < 1 || size.y < 1) {
        spdlog::error("Cannot cut the tileset atlas '{}': its size cannot be read", data.atlasPath);
        replaceTiles({});
        return false;
    }
    const auto width = static_cast<std::uint32_t>(size.x);
    const auto height = static_cast<std::uint32_t>(size.y);
    // Integer division drops partial cells: a 100 x 70 image cut into 32 x 32 cells gives 3
    // columns and 2 rows, 6 tiles.
    const std::uint32_t columns = width / cellWidth;
    const std::uint32_t rows = height / cellHeight;
    std::vector<AtlasTile> tiles;
    tiles.reserve(static_cast<std::size_t>(columns) * rows);
    const glm::vec2 extent(static_cast<float>(width), static_cast<float>(height));
    const glm::vec2 uvSize = glm::vec2(static_cast<float>(cellWidth), static_cast<float>(cellHeight)) / extent;
    for (std::uint32_t r = 0; r < rows; ++r) {
        for (std::uint32_t c = 0; c < columns; ++c) {
            // Indices follow the list, so tile r * columns + c sits at column c, row r. With a 96
            // x 64 atlas and 32 x 32 cells, tile 4 has uvOffset (32/96, 32/64), about (0.333,
            // 0.5).
            const glm::vec2 corner(static_cast<float>(c * cellWidth), static_cast<float>(r * cellHeight));
            tiles.push_back({static_cast<std::int32_t>(tiles.size()), corner / extent, uvSize, 0});
        }
    }
    replaceTiles(std::move(tiles));
    return true;
}

bool TileSet::RebuildAtlasTiles()
{
    if (data.atlasSize.x < 1 || data.atlasSize.y < 1) {
        if (!data.tiles.empty())
            spdlog::error("The tileset atlas '{}' has the size {} x {}: its {} tiles cannot be placed", data.atlasPath,
                          data.atlasSize.x, data.atlasSize.y, data.tiles.size());
        replaceTiles({});
        return false;
    }
    const glm::vec2 extent(static_cast<float>(data.atlasSize.x), static_cast<float>(data.atlasSize.y));
    std::vector<AtlasTile> tiles;
    tiles.reserve(data.tiles.size());
    for (const Tile& tile : data.tiles)
        tiles.push_back({static_cast<std::int32_t>(tiles.size()), glm::vec2(tile.position) / extent,
                         glm::vec2(tile.size) / extent, 0});
    replaceTiles(std::move(tiles));
    return true;
}

void TileSet::RebuildRecordTiles()
{
    // There is no size check here: with an atlas size of zero, every edge becomes 0 pixels.
    const glm::vec2 extent(static_cast<float>(data.atlasSize.x), static_cast<float>(data.atlasSize.y));
    const auto pixels = [&extent](const glm::vec2& uv) {
        // Rounding absorbs float error from the earlier division: 32/96 multiplied back by 96 may
        // come to 31.999..., which lround makes 32.
        return glm::ivec2(static_cast<int>(std::lround(extent.x * uv.x)),
                          static_cast<int>(std::lround(extent.y * uv.y)));
    };
    data.tiles.clear();
    for (const AtlasTile& tile : atlasTiles)
        data.tiles.push_back({pixels(tile.uvOffset), pixels(tile.uvSize), 0});
}

unsigned int TileSet::AtlasTexture()
{
    if (!textureTried) {
        textureTried = true;
        const std::string path = Project::ProjectFilePath::Resolve(data.atlasPath).string();
        // textureTried is set before loading, so a failed load is not retried until SetAtlasPath.
        // An empty resolved path skips LoadTexture and keeps name 0.
        atlasTexture = GlObject(GlObjectKind::Texture, path.empty() ? 0u : LoadTexture(path, atlasSampling()));
        data.textureId = atlasTexture.Name();
        for (AtlasTile& tile : atlasTiles)
            tile.texture = atlasTexture.Name();
    }
    return atlasTexture.Name();
}

void TileSet::replaceTiles(std::vector<AtlasTile> tiles)
{
    for (AtlasTile& tile : tiles)
        tile.texture = atlasTexture.Name();
    atlasTiles = std::move(tiles);
    ++generation;
}

} // namespace Corvantis::Graphics
