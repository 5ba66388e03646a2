#include "render/components/Tilemap.h"

#include "app/JsonField.h"
#include "app/gui/components/FormTable.h"

#include <imgui.h>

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

// The grid's stored fields and the tileset the map was saved with; painting and
// the tile picker need the tileset's atlas, which is not loaded yet.
void Tilemap::DrawInspector(Entity*)
{
    using GUI::Components::FormEntry;
    constexpr float MaxSize = 5012.0f;
    int columns = static_cast<int>(grid.columns);
    int rows = static_cast<int>(grid.rows);
    int cellWidth = static_cast<int>(grid.cellWidth);
    int cellHeight = static_cast<int>(grid.cellHeight);
    // A new grid size empties every cell.
    const auto resize = [&] {
        grid.Resize(static_cast<std::uint32_t>(std::max(columns, 1)), static_cast<std::uint32_t>(std::max(rows, 1)));
    };
    GUI::Components::FormTable form;
    form.Add(FormEntry("Columns", &columns).SetRange(1.0f, MaxSize).SetOnChange(resize));
    form.Add(FormEntry("Rows", &rows).SetRange(1.0f, MaxSize).SetOnChange(resize));
    form.Add(FormEntry("Cell Width", &cellWidth).SetRange(1.0f, MaxSize).SetOnChange([&] {
        grid.cellWidth = static_cast<std::uint32_t>(std::max(cellWidth, 1));
    }));
    form.Add(FormEntry("Cell Height", &cellHeight).SetRange(1.0f, MaxSize).SetOnChange([&] {
        grid.cellHeight = static_cast<std::uint32_t>(std::max(cellHeight, 1));
    }));
    form.Add(FormEntry("Spacing", &grid.spacing).SetRange(0.1f, 256.0f)).speed = 0.1f;
    form.Add(FormEntry("Order", &grid.order).SetRange(-100.0f, 100.0f));
    form.Draw();

    const nlohmann::json::json_pointer atlasPath("/atlas/path");
    if (tileSet.is_object() && tileSet.contains(atlasPath) && tileSet[atlasPath].is_string())
        ImGui::Text("Using tileset: %s", tileSet[atlasPath].get_ref<const std::string&>().c_str());
    else
        ImGui::TextColored(ImVec4(0.95f, 0.54f, 0.65f, 1.0f), "No tileset loaded");
}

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
