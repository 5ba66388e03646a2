#include "render/tileset/TileInstances.h"

#include <gtest/gtest.h>

using Corvantis::Graphics::AtlasTile;
using Corvantis::Graphics::TileInstances;

namespace {
// Four tiles; tile i has uvOffset (i, 0) so instances show which tile they carry.
std::vector<AtlasTile> fourTiles()
{
    std::vector<AtlasTile> tiles;
    for (int i = 0; i < 4; ++i)
        tiles.push_back({i, {static_cast<float>(i), 0.0f}, {0.25f, 1.0f}, 0});
    return tiles;
}

TileGrid gridOf(std::uint32_t columns, std::uint32_t rows, std::vector<std::int32_t> cells)
{
    TileGrid grid;
    grid.cellWidth = 16;
    grid.cellHeight = 8;
    grid.Resize(columns, rows);
    grid.tileIndices = std::move(cells);
    return grid;
}

// (column, row, tile) of every instance, in slot order.
std::vector<glm::vec3> described(const TileInstances& instances)
{
    std::vector<glm::vec3> out;
    for (const auto& instance : instances.Instances())
        out.emplace_back(instance.origin.x / 16.0f, instance.origin.y / 8.0f, instance.uvOffset.x);
    return out;
}
} // namespace

// Empty cells and indices naming no atlas tile draw nothing; origins are relative
// to the tilemap (its position is the model matrix's).
TEST(TileInstances, ARebuildListsTheDrawableCellsRowByRow)
{
    const auto tiles = fourTiles();
    TileInstances instances;
    instances.Sync(gridOf(3, 2, {0, -1, 1, -1, 7, 2}), tiles, 1);
    EXPECT_EQ(described(instances), (std::vector<glm::vec3>{{0, 0, 0}, {2, 0, 1}, {2, 1, 2}}));
    EXPECT_TRUE(instances.NeedsFullUpload());
}

// After an upload, single edits touch single slots: a change in place, a new cell
// appended, an erased cell's slot filled by the last instance.
TEST(TileInstances, EditsTouchOnlyTheirSlots)
{
    const auto tiles = fourTiles();
    TileInstances instances;
    TileGrid grid = gridOf(3, 2, {0, -1, 1, -1, -1, 2});
    instances.Sync(grid, tiles, 1);
    instances.MarkUploaded();

    grid.At(2, 0) = 3;
    instances.Sync(grid, tiles, 1);
    EXPECT_FALSE(instances.NeedsFullUpload());
    EXPECT_EQ(instances.DirtySlots(), (std::vector<std::uint32_t>{1}));
    EXPECT_EQ(described(instances)[1], glm::vec3(2, 0, 3));
    instances.MarkUploaded();

    grid.At(1, 1) = 0;
    instances.Sync(grid, tiles, 1);
    EXPECT_EQ(instances.DirtySlots(), (std::vector<std::uint32_t>{3}));
    instances.MarkUploaded();

    grid.At(0, 0) = -1;
    instances.Sync(grid, tiles, 1);
    EXPECT_EQ(instances.DirtySlots(), (std::vector<std::uint32_t>{0}));
    EXPECT_EQ(described(instances), (std::vector<glm::vec3>{{1, 1, 0}, {2, 0, 3}, {2, 1, 2}}));
    instances.MarkUploaded();

    // A frame with no change sends nothing.
    instances.Sync(grid, tiles, 1);
    EXPECT_TRUE(instances.DirtySlots().empty());
    EXPECT_FALSE(instances.NeedsFullUpload());
}

TEST(TileInstances, ANewShapeOrNewTilesRebuildEverything)
{
    const auto tiles = fourTiles();
    TileInstances instances;
    TileGrid grid = gridOf(2, 1, {0, 1});
    instances.Sync(grid, tiles, 1);
    instances.MarkUploaded();

    grid.cellWidth = 32;
    instances.Sync(grid, tiles, 1);
    EXPECT_TRUE(instances.NeedsFullUpload());
    EXPECT_EQ(instances.Instances()[1].origin, glm::vec2(32, 0));
    instances.MarkUploaded();

    instances.Sync(grid, {tiles[0]}, 2);
    EXPECT_TRUE(instances.NeedsFullUpload());
    EXPECT_EQ(instances.Instances().size(), 1u) << "tile 1 is gone from the new tiles";
}
