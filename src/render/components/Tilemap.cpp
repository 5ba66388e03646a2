#include "render/components/Tilemap.h"

#include "app/JsonField.h"

#include <algorithm>
#include <stdexcept>
#include <string>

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

    // Negative sizes are refused rather than wrapped round to four billion.
    auto& gridSize = data["gridSize"];
    auto& cellSize = data["cellSize"];
    const auto columns = JsonField::Number<std::uint32_t>(gridSize["x"], "gridSize/x");
    const auto rows = JsonField::Number<std::uint32_t>(gridSize["y"], "gridSize/y");
    grid.cellWidth = JsonField::Number<std::uint32_t>(cellSize["x"], "cellSize/x");
    grid.cellHeight = JsonField::Number<std::uint32_t>(cellSize["y"], "cellSize/y");
    // Each cell takes memory whether it holds a tile or not: a few bytes of a file
    // must not ask for gigabytes.
    if (columns > MaxGridSide || rows > MaxGridSide)
        throw std::length_error("the tilemap's \"gridSize\" of " + std::to_string(columns) + " x " +
                                std::to_string(rows) + " is larger than " + std::to_string(MaxGridSide) + " x " +
                                std::to_string(MaxGridSide));
    grid.Resize(columns, rows);

    const auto& indices = data["tileIndices"];
    if (!indices.is_array())
        return;
    const std::size_t count = std::min(indices.size(), grid.tileIndices.size());
    for (std::size_t i = 0; i < count; ++i)
        grid.tileIndices[i] = JsonField::Number<std::int32_t>(indices[i], "tileIndices/" + std::to_string(i));
}

} // namespace Corvantis::ECS
