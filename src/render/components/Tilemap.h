#pragma once

#include "render/components/TileGrid.h"
#include "scene/ecs/Component.h"
#include "scene/ecs/ComponentRegistration.h"

namespace Corvantis::ECS {

// A grid of tiles drawn at the entity's position. Until tilesets and the drawing
// are built, the tileset record is kept as it was read so files pass through.
class Tilemap : public Component {
public:
    Tilemap();

    // The most columns and rows a tilemap has: a million cells, far more than
    // one screen of tiles, yet a few megabytes. Larger sizes read from a file
    // are refused.
    static constexpr std::uint32_t MaxGridSide = 1024;

    void DrawInspector(Entity* entity) override;
    void Update(Entity* entity) override;
    void OnLoad(Entity* entity) override;
    nlohmann::json Serialize(Entity* entity) override;
    void Deserialize(nlohmann::json data, Entity* entity) override;

    // Null while the tilemap has no tileset.
    nlohmann::json tileSet;
    TileGrid grid;
    std::int32_t selectedTile = 0;
};

} // namespace Corvantis::ECS

namespace {
[[maybe_unused]] const bool tilemapRegistered = Corvantis::ECS::registerComponent<Corvantis::ECS::Tilemap>();
}
