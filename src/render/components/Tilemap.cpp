#include "render/components/Tilemap.h"

#include <algorithm>

namespace Corvantis::ECS {

Tilemap::Tilemap()
{
    name = "Tilemap";
    description = "Adds a 2D tilemap component\nAllows the creation of 2D tilemap environments";
    categories = {"Rendering", "Graphics"};
    allowMultiple = true;
    grid.Resize(5, 5);
}

void Tilemap::DrawInspector(Entity*) {}

void Tilemap::Update(Entity*) {}

void Tilemap::OnLoad(Entity*) {}

nlohmann::json Tilemap::Serialize(Entity*)
{
    nlohmann::json data = {{"gridSize", {{"x", grid.columns}, {"y", grid.rows}}},
                           {"cellSize", {{"x", grid.cellWidth}, {"y", grid.cellHeight}}},
                           {"tileIndices", grid.tileIndices}};
    if (!tileSet.is_null())
        data["tileSet"] = tileSet;
    return data;
}

void Tilemap::Deserialize(nlohmann::json data, Entity*)
{
    const bool hasTileSet = data.is_object() && data.contains("tileSet");
    tileSet = hasTileSet ? data["tileSet"] : nlohmann::json();

    auto& gridSize = data["gridSize"];
    auto& cellSize = data["cellSize"];
    const auto columns = gridSize["x"].get<std::uint32_t>();
    const auto rows = gridSize["y"].get<std::uint32_t>();
    grid.cellWidth = cellSize["x"].get<std::uint32_t>();
    grid.cellHeight = cellSize["y"].get<std::uint32_t>();
    grid.Resize(columns, rows);

    const auto& indices = data["tileIndices"];
    if (!indices.is_array())
        return;
    const std::size_t count = std::min(indices.size(), grid.tileIndices.size());
    for (std::size_t i = 0; i < count; ++i)
        grid.tileIndices[i] = indices[i].get<std::int32_t>();
}

} // namespace Corvantis::ECS
