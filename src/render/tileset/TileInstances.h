#pragma once

#include "render/components/TileGrid.h"
#include "render/tileset/AtlasTile.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace Corvantis::Graphics {

// One drawn cell as the "tilemap" program takes it per instance (24 bytes): the
// cell's origin relative to the tilemap, and its tile's rectangle in the atlas.
struct TileInstance {
    glm::vec2 origin{0.0f};
    glm::vec2 uvOffset{0.0f};
    glm::vec2 uvSize{0.0f};
};
static_assert(sizeof(TileInstance) == 24);

// The instance list of a tilemap, kept in step with its grid at little cost: each
// drawable cell (an index naming one of the atlas tiles; others, -1 included, draw
// nothing) has one slot. After a full rebuild the slots follow the cells in row-
// major order; a single cell painted, changed or erased afterwards touches one or
// two slots (an erased cell's slot takes the last instance), and those slots are
// what the next upload sends. Order does not matter to the picture: cells never
// overlap. No GL; main thread only.
class TileInstances {
public:
    // Brings the list in line with the grid and the tiles. Compares every cell
    // with the last sync (cheap next to the draw), so the grid may be changed by
    // any means in between. A new grid size, cell size or tiles generation
    // rebuilds the whole list.
    void Sync(const TileGrid& grid, const std::vector<AtlasTile>& tiles, std::uint64_t tilesGeneration);

    const std::vector<TileInstance>& Instances() const { return instances; }
    // True after a rebuild: the whole list must be sent.
    bool NeedsFullUpload() const { return fullUpload; }
    // The slots changed since the last upload, when no full upload is due.
    const std::vector<std::uint32_t>& DirtySlots() const { return dirtySlots; }
    void MarkUploaded();
    // Forces the next sync to rebuild (the GL side lost its buffer).
    void Invalidate() { valid = false; }

private:
    void rebuild(const TileGrid& grid, const std::vector<AtlasTile>& tiles);
    void change(std::size_t cell, std::int32_t value, const std::vector<AtlasTile>& tiles);
    TileInstance instanceOf(std::size_t cell, const AtlasTile& tile) const;
    void markDirty(std::uint32_t slot);

    std::vector<TileInstance> instances;
    // The grid's entries as last synced, each cell's slot (-1 for none) and each
    // slot's cell.
    std::vector<std::int32_t> synced;
    std::vector<std::int32_t> slotOfCell;
    std::vector<std::uint32_t> cellOfSlot;
    std::uint32_t columns = 0;
    std::uint32_t cellWidth = 0;
    std::uint32_t cellHeight = 0;
    std::uint64_t generation = 0;
    bool valid = false;
    bool fullUpload = true;
    std::vector<std::uint32_t> dirtySlots;
};

} // namespace Corvantis::Graphics
