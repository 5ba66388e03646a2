#include "render/components/TileGrid.h"

#include <limits>
#include <stdexcept>
#include <string>

void TileGrid::Resize(std::uint32_t newColumns, std::uint32_t newRows)
{
    const std::uint64_t cells = static_cast<std::uint64_t>(newColumns) * newRows;
    if (cells > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("Tilemap grid of " + std::to_string(newColumns) + " x " + std::to_string(newRows) +
                                " cells is too large");
    columns = newColumns;
    rows = newRows;
    tileIndices.assign(static_cast<std::size_t>(cells), -1);
}
