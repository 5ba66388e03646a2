/*
 * Implements the tilemap component: reading and writing its grid and tileset, drawing it on each
 * Update, and its editor tools. Drawing fetches the shader once, syncs the instances from the grid
 * and the tileset's atlas tiles, uploads them and submits one call to the scene draw list. The
 * inspector edits the grid size and cell size, chooses an atlas image through an owned file dialog
 * and picks a tile. The viewport overlay maps the pointer to a cell with CellAt and paints it with
 * SetCell or ClearCell.
 */
#include "render/components/Tilemap.h"

#include "app/Application.h"
#include "app/gui/components/InspectorRows.h"
#include "render/SceneDrawList.h"
#include "render/Shader.h"
#include "render/ShaderCache.h"
#include "render/ViewportMapping.h"
#include "scene/Entity.h"
#include "scene/project/ProjectFilePath.h"

#include <glad/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Corvantis::ECS {

namespace {
const ImVec4 Warning(0.95f, 0.54f, 0.65f, 1.0f);
constexpr ImU32 HoverColour = 0xFFA0E2A5;
constexpr ImU32 GridColour = 0xFFC8C8C8;
constexpr float PickerTileSize = 32.0f;
constexpr int PickerColumns = 8;

// Reads one unsigned 32-bit member of a two-member size object. The error path given to Number
// names it, for example "cellSize/x".
std::uint32_t readSize(const ComponentData& pair, const char* key, const std::string& what)
{
    // A missing member reads as null, the type error. Negative sizes are
    // refused rather than wrapped round to four billion.
    return pair[key].Number<std::uint32_t>(what + "/" + key);
}

ImVec2 toImVec(const glm::vec2& point) { return ImVec2(point.x, point.y); }

// The tags the type is listed under.
constexpr std::string_view Categories[] = {"Rendering", "Graphics"};
} // namespace

Tilemap::Tilemap()
{
    name = "Tilemap";
    description = "Adds a 2D tilemap component\nAllows the creation of 2D tilemap environments";
    categories = Categories;
    allowMultiple = true;
    // TileGrid's default 5 x 5 only sets the size, leaving tileIndices empty. This call fills its
    // 25 entries with -1, so At has cells to index from the start.
    grid.Resize(5, 5);
}

void Tilemap::Update(Entity* entity) { Draw(entity); }

// The GL objects and the program come with the first draw.
void Tilemap::OnLoad(Entity*) {}

nlohmann::json Tilemap::Serialize(Entity*)
{
    // What is written must read back: the size stays within the reader's limit.
    assert(TileGrid::Allows(grid.columns, grid.rows));
    nlohmann::json data = {{"gridSize", {{"x", grid.columns}, {"y", grid.rows}}},
                           {"cellSize", {{"x", grid.cellWidth}, {"y", grid.cellHeight}}},
                           {"tileIndices", grid.tileIndices}};
    if (tileSet != nullptr) {
        // The record's tile list is refreshed from the atlas tiles first, so the written record
        // matches the tiles in use.
        tileSet->RebuildRecordTiles();
        data["tileSet"] = tileSet->data;
    }
    return data;
}

void Tilemap::Deserialize(const ComponentData& data, Entity*)
{
    // Everything is parsed into locals first: the optional record and the grid copy `read`. A
    // throw anywhere before the assignments below leaves grid and tileSet as they were.
    std::optional<Graphics::TileSetData> record;
    if (const auto stored = data.Find("tileSet"))
        record = stored->ToJson().get<Graphics::TileSetData>();

    // Starting from a copy of the current grid keeps spacing and order, which Serialize does not
    // write and so the data never holds.
    TileGrid read = grid;
    read.cellWidth = readSize(data["cellSize"], "x", "cellSize");
    read.cellHeight = readSize(data["cellSize"], "y", "cellSize");
    const std::uint32_t columns = readSize(data["gridSize"], "x", "gridSize");
    const std::uint32_t rows = readSize(data["gridSize"], "y", "gridSize");
    // Each cell takes memory whether it holds a tile or not: a few bytes of a file
    // must not ask for more than the inspector can make.
    read.Resize(columns, rows);
    if (const auto indices = data.Find("tileIndices")) {
        const std::vector<ComponentData> items = indices->Items();
        // Only as many entries are read as both sides have. With a 4 x 4 grid and 20 stored items,
        // 16 are taken; with 10 items, cells 10 to 15 keep the -1 that Resize put there.
        const std::size_t count = std::min(items.size(), read.tileIndices.size());
        for (std::size_t i = 0; i < count; ++i)
            read.tileIndices[i] = items[i].Number<std::int32_t>("tileIndices/" + std::to_string(i));
    }

    grid = std::move(read);
    if (!record) {
        tileSet.reset();
        return;
    }
    // The new tileset replaces the old one only once it has been fully built from the record.
    auto made = std::make_unique<Graphics::TileSet>();
    made->SetAtlasPath(record->atlasPath);
    made->data = std::move(*record);
    made->RebuildAtlasTiles();
    tileSet = std::move(made);
}

void Tilemap::Draw(Entity* entity)
{
    const Transform* transform = entity != nullptr ? entity->GetComponent<Transform>() : nullptr;
    if (tileSet == nullptr || transform == nullptr)
        return;
    if (shader == nullptr)
        shader = Graphics::ShaderCache::Get(Graphics::ShaderFiles::Tilemap);
    buffers.Prepare(glm::vec2(static_cast<float>(grid.cellWidth), static_cast<float>(grid.cellHeight)));
    // Instances are synced from the grid and the atlas tiles before Upload sends them. The
    // emptiness check comes after, so a map whose cells are all empty or name no atlas tile
    // submits nothing.
    instances.Sync(grid, tileSet->GetAtlasTiles(), tileSet->Generation());
    buffers.Upload(instances);
    if (instances.Instances().empty())
        return;

    const Camera& camera = Application::Get().GetCamera();
    Graphics::TilemapBuffers::DrawCall call;
    call.shader = shader.get();
    call.vertexArray = buffers.VertexArray();
    call.atlasTexture = tileSet->AtlasTexture();
    call.instanceCount = instances.Instances().size();
    call.model = glm::translate(glm::mat4(1.0f), glm::vec3(transform->position.x, transform->position.y, 0.0f));
    call.view = camera.GetViewMatrix();
    call.projection = camera.GetProjectionMatrix();
    Graphics::SceneDrawList::Submit(call);
}

std::optional<glm::ivec2> Tilemap::CellAt(const glm::vec2& world, const glm::vec2& position) const
{
    // A zero cell size would divide by zero. A file can hold one, since readSize accepts 0 and
    // only the inspector's fields start at 1.
    if (grid.cellWidth == 0 || grid.cellHeight == 0)
        return std::nullopt;
    // Works in double and floors, so points left of or above the grid give negative indices and
    // are refused rather than truncated to 0. For example, with cell width 32 at position x 100,
    // world x 99 gives floor(-1 / 32) = -1, which is outside the grid.
    const double column = std::floor((world.x - position.x) / static_cast<double>(grid.cellWidth));
    const double row = std::floor((world.y - position.y) / static_cast<double>(grid.cellHeight));
    // Also refuses NaN, which fails both comparisons.
    if (!(column >= 0.0 && row >= 0.0 && column < grid.columns && row < grid.rows))
        return std::nullopt;
    return glm::ivec2(static_cast<int>(column), static_cast<int>(row));
}

void Tilemap::SetCell(std::int64_t column, std::int64_t row, std::int32_t value)
{
    // Contains compares the signed 64-bit values, so negative or oversized indices are rejected
    // before the narrowing casts.
    if (grid.Contains(column, row))
        grid.At(static_cast<std::uint32_t>(column), static_cast<std::uint32_t>(row)) = value;
}

void Tilemap::ClearCell(std::int64_t column, std::int64_t row) { SetCell(column, row, -1); }

void Tilemap::BuildTiles()
{
    if (tileSet == nullptr)
        tileSet = std::make_unique<Graphics::TileSet>();
    tileSet->CutAtlas(grid.cellWidth, grid.cellHeight);
}

void Tilemap::UseAtlas(const std::string& path)
{
    if (tileSet == nullptr)
        tileSet = std::make_unique<Graphics::TileSet>();
    tileSet->SetAtlasPath(path);
    BuildTiles();
}

void Tilemap::DrawEditorOverlay(Entity* entity, const Graphics::ViewportMapping& mapping, bool editable)
{
    const Transform* transform = entity != nullptr ? entity->GetComponent<Transform>() : nullptr;
    if (transform == nullptr)
        return;
    const glm::vec2 position(transform->position.x, transform->position.y);
    const glm::vec2 cell(static_cast<float>(grid.cellWidth), static_cast<float>(grid.cellHeight));
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    const auto screen = [&](const glm::vec2& world) { return toImVec(mapping.WorldToScreen(glm::vec3(world, 0.0f))); };

    const ImGuiIO& io = ImGui::GetIO();
    const glm::vec2 pointer = mapping.ScreenToWorld(glm::vec2(io.MousePos.x, io.MousePos.y));
    // Only an editable view looks up the hovered cell. Otherwise there is no outline, tooltip or
    // painting, but the grid lines below are still drawn.
    if (const auto hovered = editable ? CellAt(pointer, position) : std::nullopt) {
        const glm::vec2 corner = glm::vec2(*hovered) * cell + position;
        drawList->AddRect(screen(corner), screen(corner + cell), HoverColour, 0.0f, 0, 2.0f);
        ImGui::SetTooltip("tilemap cell: (%d, %d)", hovered->x, hovered->y);
        // Checks whether the button is held, not clicked, so holding it while moving paints the
        // cell hovered on each frame. With both buttons held, the clear runs last and wins.
        if (io.MouseDown[0])
            SetCell(hovered->x, hovered->y, selectedTile);
        if (io.MouseDown[1])
            ClearCell(hovered->x, hovered->y);
    }

    const glm::vec2 extent = glm::vec2(static_cast<float>(grid.columns), static_cast<float>(grid.rows)) * cell;
    // Using <= draws one more line than there are cells on each axis, closing both edges: 5
    // columns give 6 vertical lines.
    for (std::uint32_t i = 0; i <= grid.columns; ++i) {
        const float x = static_cast<float>(i) * cell.x + position.x;
        drawList->AddLine(screen({x, position.y}), screen({x, position.y + extent.y}), GridColour, 1.0f);
    }
    for (std::uint32_t j = 0; j <= grid.rows; ++j) {
        const float y = static_cast<float>(j) * cell.y + position.y;
        drawList->AddLine(screen({position.x, y}), screen({position.x + extent.x, y}), GridColour, 1.0f);
    }
}

void Tilemap::DrawInspector(Entity* entity)
{
    drawGridRows(entity);
    drawTileSetRow();
    if (tileSet != nullptr) {
        ImGui::Separator();
        drawTilePicker();
    }
}

void Tilemap::drawGridRows(Entity* entity)
{
    using namespace GUI::Components;
    const int index = entity != nullptr ? entity->siblingIndex : 0;
    // When the table is not shown, none of its rows are edited and EndTable is not called.
    if (!BeginInspectorTable())
        return;
    int size[2] = {static_cast<int>(grid.columns), static_cast<int>(grid.rows)};
    // A new size keeps the cells that still fit. A side that would make the grid
    // hold more than its most cells is held where it still fits.
    if (InspectorIntAxisRow("Size", {"##SizeX", "##SizeY"}, size, 1, static_cast<int>(TileGrid::MaxSide), index)) {
        // Only the side that now differs from the grid is held back. For example, with rows at
        // 300, a column value of 5012 becomes 1048576 / 300 = 3495, the most that keeps the grid
        // within MaxCells.
        const bool columnsChanged = static_cast<std::uint32_t>(size[0]) != grid.columns;
        int& changed = size[columnsChanged ? 0 : 1];
        const int other = size[columnsChanged ? 1 : 0];
        changed = std::min(changed, static_cast<int>(TileGrid::MaxCells) / other);
        grid.ResizeKeepingCells(static_cast<std::uint32_t>(size[0]), static_cast<std::uint32_t>(size[1]));
    }
    // Shown as at least 1 so the fields' minimum holds even for a zero size read from a file. The
    // stored size changes only when the row is edited.
    int cellSize[2] = {static_cast<int>(std::max(grid.cellWidth, 1u)), static_cast<int>(std::max(grid.cellHeight, 1u))};
    if (InspectorIntAxisRow("Cell Size", {"##CellX", "##CellY"}, cellSize, 1, MaxCellSize, index)) {
        grid.cellWidth = static_cast<std::uint32_t>(cellSize[0]);
        grid.cellHeight = static_cast<std::uint32_t>(cellSize[1]);
    }
    InspectorDragRow("Spacing", 0, "##Spacing", grid.spacing, 0.1f, 0.1f, 256.0f, index);
    InspectorDragRow("Order", 2, "##Order", grid.order, -100, 100, index);
    ImGui::EndTable();
}

void Tilemap::drawTileSetRow()
{
    const bool hasTileSet = tileSet != nullptr;
    if (!hasTileSet)
        ImGui::TextColored(Warning, "No tile set provided");
    // With a tileset, the same dialog points it at another atlas image.
    if (ImGui::Button(hasTileSet ? "Change Atlas" : "Create Tileset", ImVec2(0.0f, 25.0f)))
        dialog.Open(CreateTileSetKey, "Choose Texture", ".png,.jpg,.jpeg,.bmp", GUI::OwnedFileDialog::ProjectFolder());
    // Display runs every frame, not only after the button, so the dialog stays up across frames.
    // The chosen full path is turned into its stored project form before UseAtlas.
    dialog.Display(CreateTileSetKey,
                   [this](const std::string& chosen) { UseAtlas(Project::ProjectFilePath::Stored(chosen)); });

    if (!hasTileSet)
        ImGui::TextColored(Warning, "No tileset loaded");
    else if (tileSet->data.atlasPath.empty())
        ImGui::TextColored(Warning, "Tileset loaded but filePath is empty");
    else
        ImGui::Text("Using tileset: %s (ID: %u)", tileSet->data.atlasPath.c_str(), tileSet->AtlasTexture());
}

void Tilemap::drawTilePicker()
{
    if (tileSet == nullptr || tileSet->GetAtlasTiles().empty()) {
        ImGui::TextColored(Warning, "No tileset loaded!");
        return;
    }
    const std::vector<Graphics::AtlasTile>& tiles = tileSet->GetAtlasTiles();
    ImGui::TextUnformatted("Tileset:");
    // The GL texture name is handed to ImGui as its texture ID through an integer cast.
    const auto texture = reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(tileSet->AtlasTexture()));
    const ImVec4 selectedBackground = ImGui::GetStyleColorVec4(ImGuiCol_ButtonActive);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const Graphics::AtlasTile& tile = tiles[i];
        ImGui::PushID(static_cast<int>(i));
        // The atlas texture's v runs up the image and the button's down the screen.
        const ImVec2 uv0(tile.uvOffset.x, tile.uvOffset.y + tile.uvSize.y);
        const ImVec2 uv1(tile.uvOffset.x + tile.uvSize.x, tile.uvOffset.y);
        // The selected tile's button gets the active button colour behind it; the rest get a
        // transparent background.
        const bool selected = static_cast<std::int32_t>(i) == selectedTile;
        // Every button uses the ID name "TilePicker"; the PushID of its index makes each one
        // distinct.
        if (ImGui::ImageButtonEx(ImGui::GetID("TilePicker"), texture, ImVec2(PickerTileSize, PickerTileSize), uv0, uv1,
                                 ImGui::GetStyle().FramePadding,
                                 selected ? selectedBackground : ImVec4(0.0f, 0.0f, 0.0f, 0.0f),
                                 ImVec4(1.0f, 1.0f, 1.0f, 1.0f)))
            selectedTile = static_cast<std::int32_t>(i);
        ImGui::PopID();
        // Breaks the line after every PickerColumns buttons and after the last one. With 8 columns
        // and 10 tiles, tiles 0 to 7 share a line and tiles 8 and 9 go on the next.
        if ((i + 1) % PickerColumns != 0 && i + 1 < tiles.size())
            ImGui::SameLine();
    }
}

} // namespace Corvantis::ECS
