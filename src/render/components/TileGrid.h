#pragma once

#include <cstdint>
#include <vector>

// The cells of a tilemap, row-major: column c of row r is entry c + r * columns;
// -1 marks an empty cell, any other value an atlas tile of the tileset.
struct TileGrid {
    // The most columns and the most rows a grid has, and the most cells. Together
    // the one limit of the inspector's size fields, of reading and (since only the
    // resizes change the size) of writing, so every grid the editor makes reads
    // back. A side may be long (a strip of 5012 x 4), but the cells are bounded:
    // each is a line of its entity file, so a full grid of MaxCells writes about
    // 25 MB, well within what a document may be, where a full 5012 x 5012 one
    // would write 600 MB that no load could take in.
    static constexpr std::uint32_t MaxSide = 5012;
    static constexpr std::uint32_t MaxCells = 1024 * 1024;

    // Whether a grid of that size is within the limits.
    static bool Allows(std::uint64_t columns, std::uint64_t rows)
    {
        return columns <= MaxSide && rows <= MaxSide && columns * rows <= MaxCells;
    }

    // Always empties every cell, old and new. Throws std::length_error, changing
    // nothing, for a size Allows refuses (only an edited file can ask that).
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

    // Changed only through Resize and ResizeKeepingCells.
    std::uint32_t columns = 5;
    std::uint32_t rows = 5;
    std::uint32_t cellWidth = 32;
    std::uint32_t cellHeight = 32;
    std::vector<std::int32_t> tileIndices;
    float spacing = 1.0f;
    std::int32_t order = 0;
};
