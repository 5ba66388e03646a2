/*
 * Checks that a tile grid resized in place keeps each cell whose column and row still fit, fills
 * new cells with -1, and refuses sizes past its limits without change.
 */
#include "render/components/TileGrid.h"

#include <gtest/gtest.h>

TEST(TileGrid, AResizeKeepsTheCellsThatStillFit)
{
    TileGrid grid;
    grid.Resize(3, 2);
    grid.tileIndices = {0, 1, 2, 3, 4, 5};
    // Cells are stored row by row: a 3 x 2 grid of rows {0,1,2},{3,4,5} becomes 2 x 3 with rows
    // {0,1},{3,4} and a new empty row.
    grid.ResizeKeepingCells(2, 3);
    EXPECT_EQ(grid.tileIndices, (std::vector<std::int32_t>{0, 1, 3, 4, -1, -1}));
    grid.ResizeKeepingCells(4, 1);
    EXPECT_EQ(grid.tileIndices, (std::vector<std::int32_t>{0, 1, -1, -1}));
    // The plain resize of a read file empties everything.
    grid.Resize(4, 1);
    EXPECT_EQ(grid.tileIndices, std::vector<std::int32_t>(4, -1));
    // Each pair puts one side over MaxSide or the product of both over MaxCells.
    for (const auto& [columns, rows] :
         {std::pair{TileGrid::MaxSide + 1, 1u}, std::pair{1u, TileGrid::MaxSide + 1}, std::pair{4294967295u, 2u},
          std::pair{TileGrid::MaxSide, TileGrid::MaxCells / TileGrid::MaxSide + 1}}) {
        EXPECT_THROW(grid.ResizeKeepingCells(columns, rows), std::length_error) << columns << " x " << rows;
        EXPECT_EQ(grid.tileIndices, std::vector<std::int32_t>(4, -1)) << "a refused size changes nothing";
        EXPECT_EQ(grid.columns, 4u);
    }
    grid.Resize(TileGrid::MaxSide, 2);
    EXPECT_EQ(grid.tileIndices.size(), 2u * TileGrid::MaxSide);
    grid.Resize(TileGrid::MaxSide, TileGrid::MaxCells / TileGrid::MaxSide);
    EXPECT_LE(grid.tileIndices.size(), TileGrid::MaxCells);
}
