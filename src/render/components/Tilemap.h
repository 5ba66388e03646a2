#pragma once

#include "render/components/OwnedFileDialog.h"
#include "render/components/TileGrid.h"
#include "render/tileset/TileInstances.h"
#include "render/tileset/TileSet.h"
#include "render/tileset/TilemapBuffers.h"
#include "scene/ecs/Component.h"
#include "scene/ecs/ComponentRegistration.h"

#include <glm/glm.hpp>

#include <memory>
#include <optional>

class Shader;

namespace Corvantis::Graphics {
struct ViewportMapping;
}

namespace Corvantis::ECS {

// A grid of tiles drawn at its entity's position (the translation only: rotation
// and scale do not apply): each cell holds the index of one of its tileset's
// atlas tiles, or -1 when empty. All drawable cells go out in one instanced draw
// of one quad with the "tilemap" program; a cell whose index names no atlas tile
// is not drawn. The instance buffer grows with the map, and a painted cell
// re-sends only its own instance. GL objects and the program are made at the first
// draw, so a tilemap added in the editor draws at once and one read from a file
// needs no GL context. The inspector edits the grid, creates the tileset from an
// atlas image and picks the tile to paint; the edit view's overlay paints it.
// Main thread only.
class Tilemap : public Component {
public:
    Tilemap();

    void DrawInspector(Entity* entity) override;
    // Draws the tilemap.
    void Update(Entity* entity) override;
    void OnLoad(Entity* entity) override;
    // "gridSize", "cellSize", "tileIndices" and, with a tileset, "tileSet" (its
    // record with the tiles taken from the atlas tiles).
    nlohmann::json Serialize(Entity* entity) override;
    // Reads everything before changing anything: a missing or mistyped member
    // raises the JSON library's error (a missing "gridSize" or "cellSize" its type
    // error), integers out of range its out-of-range error, a size
    // TileGrid::Allows refuses std::length_error, and the tilemap stays as it was. Data
    // without "tileSet" leaves the tilemap without one; "tileIndices" longer than
    // the grid is cut, shorter leaves the rest empty.
    using Component::Deserialize;
    void Deserialize(const ComponentData& data, Entity* entity) override;

    // One instanced draw with the camera's matrices; nothing without a tileset,
    // an entity transform or a drawable cell. Writes no depth (and leaves depth
    // writes on afterwards, as the meshes do), so sprites show over the map.
    void Draw(Entity* entity);

    // Grid lines over the scene image, and, while editable (the view hovered and
    // the entity selected), the cell under the pointer outlined with a tooltip,
    // painted with the selected tile while the left button is down and emptied
    // while the right one is.
    void DrawEditorOverlay(Entity* entity, const Graphics::ViewportMapping& mapping, bool editable);
    // The cell under a world point, for a tilemap at position; none outside the grid.
    std::optional<glm::ivec2> CellAt(const glm::vec2& world, const glm::vec2& position) const;

    // Store a value in a cell, or empty it; a cell outside the grid is ignored.
    void SetCell(std::int64_t column, std::int64_t row, std::int32_t value);
    void ClearCell(std::int64_t column, std::int64_t row);

    // Creates a default tileset when there is none, then cuts its atlas by the
    // current cell size.
    void BuildTiles();

    // The tileset chosen from an atlas image (path as stored): a new tileset, or
    // the current one pointed at the image, cut by the cell size.
    void UseAtlas(const std::string& path);

    const Graphics::TilemapBuffers& GetBuffers() const { return buffers; }
    const Graphics::TileInstances& GetInstances() const { return instances; }

    // The shared file dialog's key for choosing the atlas image.
    static constexpr const char* CreateTileSetKey = "CreateTileSetDialog";
    // The largest cell width and height the inspector offers, in pixels.
    static constexpr int MaxCellSize = 5012;

    // Null while the tilemap has no tileset.
    std::unique_ptr<Graphics::TileSet> tileSet;
    TileGrid grid;
    std::int32_t selectedTile = 0;

private:
    void drawGridRows(Entity* entity);
    void drawTileSetRow();
    void drawTilePicker();

    std::shared_ptr<Shader> shader;
    Graphics::TileInstances instances;
    Graphics::TilemapBuffers buffers;
    GUI::OwnedFileDialog dialog;
};

} // namespace Corvantis::ECS

namespace {
[[maybe_unused]] const bool tilemapRegistered = Corvantis::ECS::registerComponent<Corvantis::ECS::Tilemap>();
}
