/*
 * Carries out the tilemap grid's two size changes. Resize checks the limits before changing
 * anything and refills every cell with -1. ResizeKeepingCells is built on it and copies back the
 * block where the old and new grids overlap.
 */
#include "render/components/TileGrid.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

// Cell indices and counts are kept in 32 bits.
static_assert(static_cast<std::uint64_t>(TileGrid::MaxSide) * TileGrid::MaxSide <=
              std::numeric_limits<std::uint32_t>::max());
static_assert(TileGrid::MaxCells >= TileGrid::MaxSide, "a strip of the longest side fits");

void TileGrid::Resize(std::uint32_t newColumns, std::uint32_t newRows)
{
    if (!Allows(newColumns, newRows))
        throw std::length_error("the tilemap's grid of " + std::to_string(newColumns) + " x " +
                                std::to_string(newRows) + " cells is larger than " + std::to_string(MaxSide) + " x " +
                                std::to_string(MaxSide) + " or " + std::to_string(MaxCells) + " cells");
    columns = newColumns;
    rows = newRows;
    // The product cannot overflow: Allows has already bounded it by MaxCells, and the first
    // static_assert bounds any two sides.
    tileIndices.assign(static_cast<std::size_t>(newColumns) * newRows, -1);
}

void TileGrid::ResizeKeepingCells(std::uint32_t newColumns, std::uint32_t newRows)
{
    // A full copy is taken because Resize replaces tileIndices and changes columns, which the old
    // row-major indexing needs. For example, going from 5 x 5 to 3 x 4 copies the top-left 3 x 4
    // block, with old cell (2, 3) read from entry 2 + 3 * 5 = 17. If Resize throws, *this is still
    // unchanged.
    const TileGrid old = *this;
    Resize(newColumns, newRows);
    const std::uint32_t keptColumns = std::min(old.columns, columns);
    const std::uint32_t keptRows = std::min(old.rows, rows);
    for (std::uint32_t row = 0; row < keptRows; ++row)
        for (std::uint32_t column = 0; column < keptColumns; ++column)
            At(column, row) = old.tileIndices[column + static_cast<std::size_t>(row) * old.columns];
}
