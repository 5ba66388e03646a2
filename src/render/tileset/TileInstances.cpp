/*
 * Keeps a tilemap's instance list in step with its grid by comparing the grid with a copy taken at
 * the last sync. Sync rebuilds everything when the column count, cell count, cell size or tiles
 * generation has changed. Otherwise it hands each differing cell to change. Each change keeps
 * synced, slotOfCell and cellOfSlot consistent with instances, and records the touched slots until
 * MarkUploaded clears them.
 */
#include "render/tileset/TileInstances.h"

#include <algorithm>

namespace Corvantis::Graphics {

namespace {
// The negative test comes first, so the cast to size_t never turns -1 into a huge valid-looking
// index.
bool drawable(std::int32_t value, const std::vector<AtlasTile>& tiles)
{
    return value >= 0 && static_cast<std::size_t>(value) < tiles.size();
}
} // namespace

void TileInstances::Sync(const TileGrid& grid, const std::vector<AtlasTile>& tiles, std::uint64_t tilesGeneration)
{
    // valid is false before the first sync and after Invalidate, which sends those cases down the
    // rebuild path.
    const bool sameShape = valid && grid.columns == columns && grid.tileIndices.size() == synced.size() &&
        grid.cellWidth == cellWidth && grid.cellHeight == cellHeight && tilesGeneration == generation;
    if (!sameShape) {
        columns = grid.columns;
        cellWidth = grid.cellWidth;
        cellHeight = grid.cellHeight;
        generation = tilesGeneration;
        rebuild(grid, tiles);
        return;
    }
    // Most frames change nothing: find the first difference quickly.
    auto at = std::mismatch(synced.begin(), synced.end(), grid.tileIndices.begin()).first;
    while (at != synced.end()) {
        const auto cell = static_cast<std::size_t>(at - synced.begin());
        change(cell, grid.tileIndices[cell], tiles);
        // Resumes one past the cell just handled, with the grid iterator offset by the same cell
        // so both ranges stay aligned. With differences at cells 3 and 9, change runs for 3, then
        // the search from 4 stops at 9.
        at =
            std::mismatch(at + 1, synced.end(), grid.tileIndices.begin() + static_cast<std::ptrdiff_t>(cell) + 1).first;
    }
}

void TileInstances::rebuild(const TileGrid& grid, const std::vector<AtlasTile>& tiles)
{
    synced = grid.tileIndices;
    slotOfCell.assign(synced.size(), -1);
    instances.clear();
    cellOfSlot.clear();
    // As many as there are drawable cells: a large, sparsely painted map must not
    // hold room for every cell.
    instances.reserve(static_cast<std::size_t>(
        std::count_if(synced.begin(), synced.end(), [&](std::int32_t value) { return drawable(value, tiles); })));
    for (std::size_t cell = 0; cell < synced.size(); ++cell) {
        if (!drawable(synced[cell], tiles))
            continue;
        slotOfCell[cell] = static_cast<std::int32_t>(instances.size());
        cellOfSlot.push_back(static_cast<std::uint32_t>(cell));
        instances.push_back(instanceOf(cell, tiles[static_cast<std::size_t>(synced[cell])]));
    }
    valid = true;
    // A rebuild sends the whole list, so earlier dirty slots are dropped.
    fullUpload = true;
    dirtySlots.clear();
}

void TileInstances::change(std::size_t cell, std::int32_t value, const std::vector<AtlasTile>& tiles)
{
    synced[cell] = value;
    const std::int32_t slot = slotOfCell[cell];
    if (drawable(value, tiles)) {
        const TileInstance instance = instanceOf(cell, tiles[static_cast<std::size_t>(value)]);
        if (slot >= 0) {
            instances[static_cast<std::size_t>(slot)] = instance;
            markDirty(static_cast<std::uint32_t>(slot));
            return;
        }
        slotOfCell[cell] = static_cast<std::int32_t>(instances.size());
        cellOfSlot.push_back(static_cast<std::uint32_t>(cell));
        instances.push_back(instance);
        markDirty(static_cast<std::uint32_t>(instances.size() - 1));
        return;
    }
    if (slot < 0)
        return;
    // The last instance fills the hole; the list shrinks by one.
    const auto last = static_cast<std::uint32_t>(instances.size() - 1);
    // With 5 instances, erasing the cell in slot 1 copies slot 4 into slot 1, points that cell's
    // slotOfCell at 1 and drops slot 4. Erasing slot 4 itself just drops it, with nothing marked.
    if (static_cast<std::uint32_t>(slot) != last) {
        instances[static_cast<std::size_t>(slot)] = instances[last];
        cellOfSlot[static_cast<std::size_t>(slot)] = cellOfSlot[last];
        slotOfCell[cellOfSlot[last]] = slot;
        markDirty(static_cast<std::uint32_t>(slot));
    }
    instances.pop_back();
    cellOfSlot.pop_back();
    slotOfCell[cell] = -1;
}

TileInstance TileInstances::instanceOf(std::size_t cell, const AtlasTile& tile) const
{
    const auto column = static_cast<std::uint32_t>(cell % columns);
    const auto row = static_cast<std::uint32_t>(cell / columns);
    // The products are taken in 64 bits, so a large row times the cell height cannot wrap before
    // it becomes a float.
    const glm::vec2 origin(static_cast<float>(static_cast<std::uint64_t>(column) * cellWidth),
                           static_cast<float>(static_cast<std::uint64_t>(row) * cellHeight));
    return {origin, tile.uvOffset, tile.uvSize};
}

void TileInstances::markDirty(std::uint32_t slot)
{
    // While a full upload is pending, single slots are not recorded, since the whole list goes
    // anyway.
    if (!fullUpload)
        dirtySlots.push_back(slot);
}

void TileInstances::MarkUploaded()
{
    fullUpload = false;
    dirtySlots.clear();
}

} // namespace Corvantis::Graphics
