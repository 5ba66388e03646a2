#pragma once

#include <cstdint>
#include <vector>

// The cells of a tilemap, row-major: column c of row r is entry c + r * columns;
// -1 marks an empty cell, any other value an atlas tile of the tileset.
struct TileGrid {
    // Always empties every cell, old and new. Throws std::length_error for sizes
    // whose cell count does not fit in 32 bits (only an edited file can ask that).
    void Resize(std::uint32_t columns, std::uint32_t rows);
    // The same size change keeping every cell that still fits at its column and
    // row; new cells are empty.
    void ResizeKeepingCells(std::uint32_t columns, std::uint32_t rows);

    // Whether the column and row name a cell of the grid.
    bool Contains(std::int64_t column, std::int64_t row) const
    {
        return column >= 0 && row >= 0 && column < columns && row < rows;
    }
    // The entry of a cell the grid contains.
    std::int32_t& At(std::uint32_t column, std::uint32_t row)
    {
        return tileIndices[column + static_cast<std::size_t>(row) * columns];
    }

    std::uint32_t columns = 5;
    std::uint32_t rows = 5;
    std::uint32_t cellWidth = 32;
    std::uint32_t cellHeight = 32;
    std::vector<std::int32_t> tileIndices;
    float spacing = 1.0f;
    std::int32_t order = 0;
};
