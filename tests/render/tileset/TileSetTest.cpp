/*
 * Tests how a tileset cuts its atlas image into tiles and how its record converts to and from
 * JSON. CutAtlas reads the image's size and splits it into whole cells, filling the atlas tiles
 * with UV offsets and sizes. RebuildRecordTiles turns those into pixel rectangles in data.tiles,
 * and RebuildAtlasTiles turns the record back into UV tiles using data.atlasSize. A failed cut or
 * rebuild leaves the tiles empty and logs the reason. The JSON tests pin the written layout and
 * the malformed records that reading must refuse.
 */
#include "render/tileset/TileSet.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using Corvantis::Graphics::AtlasTile;
using Corvantis::Graphics::Tile;
using Corvantis::Graphics::TileSet;
using Corvantis::Graphics::TileSetData;
using nlohmann::json;

namespace {
// A tileset over a blank atlas image of the given size.
std::unique_ptr<TileSet> atlasOf(const TempDir& temp, int width, int height)
{
    // The size is part of the file name, so two atlases in the same temp folder never overwrite
    // each other.
    const auto image = temp / ("atlas" + std::to_string(width) + "x" + std::to_string(height) + ".png");
    // Every byte holds the same value; only the width and height matter to the cuts.
    EXPECT_TRUE(TempDir::WritePng(image, width, height, 4,
                                  std::vector<unsigned char>(static_cast<std::size_t>(width) * height * 4, 90)));
    auto tileSet = std::make_unique<TileSet>();
    // CutAtlas reads the image's size from this path and fails if the file cannot be read.
    tileSet->SetAtlasPath(image.string());
    return tileSet;
}
} // namespace

// Tiles are cut row by row from the texture's bottom, whole cells only.
TEST(TileSet, CutsTheAtlasIntoWholeCells)
{
    TempDir temp;
    const auto tileSet = atlasOf(temp, 96, 64);
    ASSERT_TRUE(tileSet->CutAtlas(32, 32));
    EXPECT_EQ(tileSet->data.atlasSize, glm::ivec2(96, 64));
    // A 96 x 64 atlas of 32-pixel cells gives 3 columns and 2 rows. Each tile spans 1/3 by 1/2 in
    // UV, and the row at y offset 0 is listed before the row at 0.5.
    const std::vector<glm::vec2> offsets{{0, 0},    {1 / 3.0f, 0},    {2 / 3.0f, 0},
                                         {0, 0.5f}, {1 / 3.0f, 0.5f}, {2 / 3.0f, 0.5f}};
    const auto& tiles = tileSet->GetAtlasTiles();
    ASSERT_EQ(tiles.size(), offsets.size());
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        EXPECT_EQ(tiles[i].index, static_cast<int>(i));
        EXPECT_FLOAT_EQ(tiles[i].uvOffset.x, offsets[i].x) << i;
        EXPECT_FLOAT_EQ(tiles[i].uvOffset.y, offsets[i].y) << i;
        EXPECT_FLOAT_EQ(tiles[i].uvSize.x, 1 / 3.0f);
        EXPECT_FLOAT_EQ(tiles[i].uvSize.y, 0.5f);
    }

    // 70 x 40 pixels hold two columns and one row of 32-pixel cells.
    const auto uneven = atlasOf(temp, 70, 40);
    // 70 / 32 and 40 / 32 round down to 2 and 1; the leftover pixels form no partial tiles.
    ASSERT_TRUE(uneven->CutAtlas(32, 32));
    EXPECT_EQ(uneven->GetAtlasTiles().size(), 2u);
}

// Pixel edges come back rounded to the nearest pixel: 53 * 8 / 800 in floats is
// just below 0.53, which truncation would turn into 423.
TEST(TileSet, RecordTilesRoundToTheNearestPixel)
{
    TempDir temp;
    // 800 x 16 with 8-pixel cells gives 100 columns and 2 rows, 200 tiles in all.
    const auto tileSet = atlasOf(temp, 800, 16);
    ASSERT_TRUE(tileSet->CutAtlas(8, 8));
    ASSERT_EQ(tileSet->GetAtlasTiles().size(), 200u);
    tileSet->RebuildRecordTiles();
    const auto& tiles = tileSet->data.tiles;
    ASSERT_EQ(tiles.size(), 200u);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const int column = static_cast<int>(i % 100);
        const int row = static_cast<int>(i / 100);
        // Tile i sits at column i % 100 and row i / 100, 8 pixels per step, with texture 0.
        ASSERT_EQ(tiles[i], (Tile{{column * 8, row * 8}, {8, 8}, 0})) << "tile " << i;
    }
    // And back again: the same rectangles.
    const std::vector<AtlasTile> cut = tileSet->GetAtlasTiles();
    // Converting the rounded rectangles back must give the same UV offsets, so the two conversions
    // are inverse for whole-pixel cells.
    ASSERT_TRUE(tileSet->RebuildAtlasTiles());
    for (std::size_t i = 0; i < cut.size(); ++i)
        EXPECT_FLOAT_EQ(tileSet->GetAtlasTiles()[i].uvOffset.x, cut[i].uvOffset.x);
}

TEST(TileSet, RefusesCellsBelowOnePixelAndAtlasesWithoutSize)
{
    TempDir temp;
    LogCapture log;
    const auto tileSet = atlasOf(temp, 64, 64);
    ASSERT_TRUE(tileSet->CutAtlas(32, 32));
    // Generation is recorded so the test can show that a failed cut still counts as a change.
    const std::uint64_t before = tileSet->Generation();

    // A zero width is refused, and the tiles from the earlier cut are cleared rather than kept.
    EXPECT_FALSE(tileSet->CutAtlas(0, 32));
    EXPECT_TRUE(log.Contains("must be at least 1 x 1", LogCapture::Error));
    EXPECT_TRUE(tileSet->GetAtlasTiles().empty());
    EXPECT_NE(tileSet->Generation(), before);

    TileSet missing;
    missing.SetAtlasPath((temp / "missing.png").string());
    EXPECT_FALSE(missing.CutAtlas(8, 8));
    // No size is recorded when the image cannot be read.
    EXPECT_EQ(missing.data.atlasSize, glm::ivec2(0, 0));
    EXPECT_TRUE(log.Contains("its size cannot be read", LogCapture::Error));

    // A record whose atlas has no size cannot place its tiles: no division by 0.
    TileSet sizeless;
    // The record has a tile but its atlas size is still zero, so UV offsets cannot be computed.
    sizeless.data.tiles = {Tile{{0, 0}, {8, 8}, 0}};
    EXPECT_FALSE(sizeless.RebuildAtlasTiles());
    EXPECT_TRUE(sizeless.GetAtlasTiles().empty());
    EXPECT_TRUE(log.Contains("cannot be placed", LogCapture::Error));
}

TEST(TileSetData, JsonRoundTripKeepsEveryFieldButTheTextureId)
{
    TileSetData data;
    data.type = "Some::Other::Type";
    data.name = "Ground";
    data.atlasPath = "assets/tiles/ground.png";
    data.atlasSize = {64, 32};
    data.textureId = 7;
    data.tiles = {Tile{{0, 0}, {32, 32}, 5}, Tile{{32, 0}, {32, 32}, 0}};
    // Writing leaves textureId out and writes each tile's texture as 0, whatever it held (5 in the
    // first tile), while type keeps its given value.
    const json written = data;
    EXPECT_EQ(written, json::parse(R"({"type": "Some::Other::Type", "version": 1, "name": "Ground",
        "atlas": {"path": "assets/tiles/ground.png", "size": [64, 32]},
        "tiles": [{"position": [0, 0], "size": [32, 32], "texture": 0},
                  {"position": [32, 0], "size": [32, 32], "texture": 0}]})"));
    // Reading back gives textureId 0, since it is not stored. A size pair may be read from an
    // array or from an object with x and y.
    const auto read = written.get<TileSetData>();
    EXPECT_EQ(read.textureId, 0u);
    EXPECT_EQ(read.atlasSize, data.atlasSize);
    EXPECT_EQ(read.tiles[1], data.tiles[1]);
    // Pairs written as objects are read as well.
    EXPECT_EQ(json::parse(R"({"type": "", "version": 1, "name": "", "atlas": {"path": "", "size": {"x": 3, "y": 4}},
        "tiles": []})")
                  .get<TileSetData>()
                  .atlasSize,
              glm::ivec2(3, 4));
}

TEST(TileSetData, MalformedRecordsAreRefused)
{
    // Each record breaks one rule. In order: type is missing, the atlas size is missing, a
    // position has one element, a texture is negative, a size is beyond int range, a size is given
    // as text, and tiles is an object instead of an array.
    const char* cases[] = {
        R"({"version": 1, "name": "", "atlas": {"path": "", "size": [1, 1]}, "tiles": []})",
        R"({"type": "", "version": 1, "name": "", "atlas": {"path": ""}, "tiles": []})",
        R"({"type": "", "version": 1, "name": "", "atlas": {"path": "", "size": [1, 1]},
            "tiles": [{"position": [0], "size": [1, 1], "texture": 0}]})",
        R"({"type": "", "version": 1, "name": "", "atlas": {"path": "", "size": [1, 1]},
            "tiles": [{"position": [0, 0], "size": [1, 1], "texture": -1}]})",
        R"({"type": "", "version": 1, "name": "", "atlas": {"path": "", "size": [1, 1e12]}, "tiles": []})",
        R"({"type": "", "version": 1, "name": "", "atlas": {"path": "", "size": "big"}, "tiles": []})",
        R"({"type": "", "version": 1, "name": "", "atlas": {"path": "", "size": [1, 1]}, "tiles": {}})",
    };
    for (const char* text : cases)
        EXPECT_THROW(json::parse(text).get<TileSetData>(), std::exception) << text;
}
