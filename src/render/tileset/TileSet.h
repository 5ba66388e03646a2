#pragma once

#include "app/config/Config.h"
#include "render/GlObject.h"
#include "render/tileset/AtlasTile.h"
#include "render/tileset/TileSetData.h"

#include <cstdint>
#include <vector>

namespace Corvantis::Graphics {

// A tilemap's tileset: the stored record (TileSetData) and its runtime side, the
// atlas texture and the tiles as texture-coordinate rectangles. Tilesets have no
// file of their own; the atlas image's path (data.atlasPath) stands for it. The
// record's tiles and the atlas tiles describe the same rectangles whenever the
// tilemap is saved. Main thread only.
//
// The atlas texture is made lazily (AtlasTexture), so a tileset is read and cut
// without a GL context; it belongs to the tileset and goes with it.
class TileSet : public Config<TileSetData> {
public:
    TileSet();

    // Points the tileset at another atlas image: the old atlas texture is released
    // (a GL context is current when it existed) and the new one loads when asked.
    void SetAtlasPath(std::string path);

    // Fills the atlas tiles by cutting the atlas image (data.atlasPath, resolved
    // through the open project) into cells of cellWidth x cellHeight pixels, row
    // by row from the texture's bottom, column by column; pixels past the last
    // whole cell are left out. Reads the image's size into data.atlasSize. A cell
    // size below 1 or an image whose size cannot be read is refused with an error
    // line: no tiles, false.
    bool CutAtlas(std::uint32_t cellWidth, std::uint32_t cellHeight);
    // Fills the atlas tiles from the record's pixel rectangles over data.atlasSize.
    // An atlas size below 1 is refused with an error line: no tiles, false.
    bool RebuildAtlasTiles();
    // Fills the record's tiles from the atlas tiles, each edge rounded to the
    // nearest whole pixel, texture 0.
    void RebuildRecordTiles();

    // The atlas texture, loaded at the first call (needs a current GL context),
    // sampled nearest with clamped edges;
    // 0 when the image cannot be loaded (reported once, not retried).
    unsigned int AtlasTexture();
    const std::vector<AtlasTile>& GetAtlasTiles() const { return atlasTiles; }
    // Changes whenever the atlas tiles are replaced, so drawing knows to refresh.
    std::uint64_t Generation() const { return generation; }

private:
    void replaceTiles(std::vector<AtlasTile> tiles);

    GlObject atlasTexture;
    bool textureTried = false;
    std::vector<AtlasTile> atlasTiles;
    std::uint64_t generation = 0;
};

} // namespace Corvantis::Graphics
