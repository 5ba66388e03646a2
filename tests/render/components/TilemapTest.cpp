#include "render/components/Tilemap.h"

#include "app/Application.h"
#include "app/Utils.h"
#include "render/FallbackTexture.h"
#include "render/ShaderCache.h"
#include "render/ViewportMapping.h"
#include "scene/Entity.h"
#include "scene/Scene.h"
#include "scene/SceneSerializer.h"
#include "scene/ecs/ComponentRegistry.h"
#include "support/GlContext.h"
#include "support/ImGuiHeadless.h"
#include "support/SceneFrame.h"
#include "support/TempDir.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

using Corvantis::ECS::Tilemap;
using nlohmann::json;

namespace {
using Pixel = std::array<std::uint8_t, 4>;
const Pixel Black{0, 0, 0, 255};
const Pixel Red{255, 0, 0, 255};
const Pixel Green{0, 255, 0, 255};
const Pixel Blue{0, 0, 255, 255};
const Pixel White{255, 255, 255, 255};

std::shared_ptr<Entity> entityWithTilemap(const std::string& name)
{
    auto entity = std::make_shared<Entity>(name, false);
    auto& registry = Corvantis::ECS::ComponentRegistry::Get();
    entity->AddComponent(registry.Create("Transform", Utils::GenerateUUID()));
    entity->AddComponent(registry.Create("Tilemap", Utils::GenerateUUID()));
    return entity;
}

Tilemap& tilemapOf(const Entity& entity) { return *entity.GetComponent<Tilemap>(); }

// A frame's body that draws the tilemap's inspector in the window "Inspector".
std::function<void()> inspectorBody(Tilemap& tilemap, Entity& entity)
{
    return [&tilemap, &entity] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(600, 700));
        ImGui::Begin("Inspector");
        tilemap.DrawInspector(&entity);
        ImGui::End();
    };
}

// Draws scenes with tilemaps whose atlas is a 2 x 2 image of four colours cut into
// four tiles of one pixel: the texture's bottom row first, so tile 0 is blue,
// 1 white, 2 red and 3 green.
class TilemapDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.Ok()) << gl.Error();
        // The image's top row first.
        std::vector<unsigned char> pixels;
        for (const Pixel& colour : {Red, Green, Blue, White})
            pixels.insert(pixels.end(), colour.begin(), colour.end());
        ASSERT_TRUE(TempDir::WritePng(atlas, 2, 2, 4, pixels));
        scene = std::make_shared<Scene>("Tiles", Utils::GenerateUUID());
        ASSERT_TRUE(manager().AddScene(scene));
        manager().SetActiveScene(scene->GetUUID());
    }
    void TearDown() override
    {
        manager().RemoveScene(scene);
        scene.reset();
        Corvantis::Graphics::ShaderCache::Clear();
        Corvantis::Graphics::FallbackTexture::Clear();
    }
    static SceneManager& manager() { return Application::Get().sceneManager; }

    // A root entity at position with a columns x rows tilemap of one-unit cells.
    std::shared_ptr<Entity> AddTilemap(glm::vec2 position, std::uint32_t columns, std::uint32_t rows,
                                       std::vector<std::int32_t> cells)
    {
        auto entity = entityWithTilemap("Map");
        Tilemap& tilemap = tilemapOf(*entity);
        tilemap.grid.cellWidth = tilemap.grid.cellHeight = 1;
        tilemap.grid.Resize(columns, rows);
        tilemap.grid.tileIndices = std::move(cells);
        tilemap.UseAtlas(atlas.string());
        entity->SetPosition({position, 0.0f});
        scene->AddEntity(entity);
        return entity;
    }

    GlContext gl{64, 64};
    TempDir temp;
    std::filesystem::path atlas = temp / "atlas.png";
    std::shared_ptr<Scene> scene;
};
} // namespace

// Each cell shows its own tile; empty cells and an index past the atlas's tiles
// draw nothing. The map sits at its entity's position, once: rotating and scaling
// the transform changes nothing. Drawn without OnLoad, as a tilemap just added in
// the editor is.
TEST_F(TilemapDrawing, ThreeByThreeCellsShowTheirTilesAtTheEntity)
{
    const auto entity = AddTilemap({-1.5f, -1.5f}, 3, 3, {0, 1, 2, 3, -1, 9, 2, 1, 0});
    entity->SetRotation({0.0f, 0.0f, 30.0f});
    entity->SetScale({3.0f, 0.5f, 1.0f});
    SceneFrame frame(64, 64, 0.1f);
    frame.Draw();
    const Pixel expected[9] = {Blue, White, Red, Green, Black, Black, Red, White, Blue};
    for (int cell = 0; cell < 9; ++cell) {
        const glm::vec2 centre(-1.0f + static_cast<float>(cell % 3), -1.0f + static_cast<float>(cell / 3));
        EXPECT_EQ(frame.At(centre), expected[cell]) << "cell " << cell;
    }
    EXPECT_EQ(frame.At({-1.7f, 0.0f}), Black) << "left of the map";

    entity->SetPosition({0.5f, 0.5f, 0.0f});
    frame.Draw();
    EXPECT_EQ(frame.At({1.0f, 1.0f}), Blue) << "the map follows its entity";
    EXPECT_EQ(frame.At({-1.0f, -1.0f}), Black);
}

// Past the buffer's first thousand instances the buffer grows and every cell
// still draws in the one call; painting a single cell afterwards sends that
// cell's instance alone.
TEST_F(TilemapDrawing, TheInstanceBufferGrowsAndAPaintedCellAloneIsSent)
{
    const auto entity = AddTilemap({-20.0f, -20.0f}, 40, 40, std::vector<std::int32_t>(1600, 2));
    Tilemap& tilemap = tilemapOf(*entity);
    SceneFrame frame(200, 200, 0.25f);
    frame.Draw();
    EXPECT_GE(tilemap.GetBuffers().Capacity(), 1600u);
    EXPECT_EQ(tilemap.GetBuffers().LastUploadBytes(), 1600u * 24u);
    EXPECT_EQ(frame.At({19.5f, 19.5f}), Red) << "the last cell";
    EXPECT_EQ(frame.At({-19.5f, -19.5f}), Red) << "the first cell";

    tilemap.SetCell(39, 39, 3);
    frame.Draw();
    EXPECT_EQ(tilemap.GetBuffers().LastUploadBytes(), 24u);
    EXPECT_EQ(frame.At({19.5f, 19.5f}), Green);
    tilemap.ClearCell(0, 0);
    frame.Draw();
    EXPECT_EQ(tilemap.GetBuffers().LastUploadBytes(), 24u) << "the last instance moves into the hole";
    EXPECT_EQ(frame.At({-19.5f, -19.5f}), Black);
    EXPECT_EQ(frame.At({19.5f, 19.5f}), Green);

    // A new cell size rebuilds the list and the quad, so tiles fill their cells.
    tilemap.grid.cellWidth = tilemap.grid.cellHeight = 2;
    frame.Draw();
    EXPECT_EQ(frame.At({-16.25f, -19.5f}), Red) << "the right part of cell (1, 0), two units wide now";
}

// What is saved reads back into a tilemap that draws the same picture.
TEST_F(TilemapDrawing, SavedAndReloadedDrawsTheSameImage)
{
    const auto original = AddTilemap({-1.0f, -2.0f}, 2, 4, {0, 1, 2, 3, -1, 3, 2, -1});
    SceneFrame frame(64, 64, 0.1f);
    frame.Draw();
    const auto before = frame.Pixels();
    const json stored = tilemapOf(*original).Serialize(original.get());
    EXPECT_EQ(stored["tileSet"]["tiles"].size(), 4u);
    scene->RemoveEntity(original.get());

    auto copy = entityWithTilemap("Copy");
    copy->SetPosition({-1.0f, -2.0f, 0.0f});
    tilemapOf(*copy).Deserialize(json::parse(stored.dump()), copy.get());
    tilemapOf(*copy).OnLoad(copy.get());
    scene->AddEntity(copy);
    frame.Draw();
    EXPECT_EQ(frame.Pixels(), before);
    EXPECT_EQ(tilemapOf(*copy).Serialize(copy.get()), stored);
}

namespace {
// The painting overlay over an 800 x 600 view showing world units as pixels, the
// world's origin in the middle: world (x, y) is screen (400 + x, 300 - y).
class TilemapPainting : public ::testing::Test {
protected:
    TilemapPainting()
    {
        mapping.projection = glm::ortho(-400.0f, 400.0f, -300.0f, 300.0f, -1.0f, 1.0f);
        mapping.size = {800.0f, 600.0f};
        tilemap().selectedTile = 3;
    }
    Tilemap& tilemap() { return tilemapOf(*entity); }

    // One frame of the overlay with the pointer over a world point.
    void FrameAt(glm::vec2 world, bool left, bool right, bool editable = true)
    {
        gui.MoveMouse(400.0f + world.x, 300.0f - world.y);
        gui.MouseButton(0, left);
        gui.MouseButton(1, right);
        gui.Frame([&] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(800, 600));
            ImGui::Begin("Scene");
            tilemap().DrawEditorOverlay(entity.get(), mapping, editable);
            ImGui::End();
        });
    }
    std::vector<std::int32_t> Painted(std::initializer_list<int> cells, std::int32_t value = 3) const
    {
        std::vector<std::int32_t> expected(25, -1);
        for (const int cell : cells)
            expected[static_cast<std::size_t>(cell)] = value;
        return expected;
    }

    ImGuiHeadless gui{800.0f, 600.0f};
    Corvantis::Graphics::ViewportMapping mapping;
    std::shared_ptr<Entity> entity = entityWithTilemap("Map");
};
} // namespace

TEST_F(TilemapPainting, LeftPaintsTheSelectedTileAndRightEmptiesTheCell)
{
    FrameAt({80.0f, 48.0f}, true, false); // cell (2, 1) of 32-unit cells
    EXPECT_EQ(tilemap().grid.tileIndices, Painted({2 + 1 * 5}));
    // Dragging with the button held paints a stroke.
    for (const float x : {100.0f, 130.0f, 150.0f})
        FrameAt({x, 48.0f}, true, false);
    EXPECT_EQ(tilemap().grid.tileIndices, Painted({7, 8, 9}));

    FrameAt({100.0f, 48.0f}, false, true);
    EXPECT_EQ(tilemap().grid.tileIndices, Painted({7, 9}));
    FrameAt({80.0f, 48.0f}, true, true); // both buttons: the erase wins
    EXPECT_EQ(tilemap().grid.tileIndices, Painted({9}));
}

// Painting needs the edit view hovered and the entity selected (editable), and a
// pointer inside the grid: left of or below the map by less than a cell is outside.
TEST_F(TilemapPainting, NothingIsPaintedOutsideTheGridOrWhenNotEditable)
{
    entity->SetPosition({10.0f, 10.0f, 0.0f});
    FrameAt({20.0f, 20.0f}, true, false, false);
    FrameAt({5.0f, 20.0f}, true, false);
    FrameAt({20.0f, 5.0f}, true, false);
    FrameAt({10.0f + 5 * 32.0f + 1.0f, 20.0f}, true, false);
    EXPECT_EQ(tilemap().grid.tileIndices, Painted({}));
    EXPECT_EQ(tilemap().CellAt({10.0f, 10.0f}, {10.0f, 10.0f}), glm::ivec2(0, 0));
    EXPECT_EQ(tilemap().CellAt({9.99f, 10.0f}, {10.0f, 10.0f}), std::nullopt);
    EXPECT_EQ(tilemap().CellAt({std::nanf(""), 10.0f}, {10.0f, 10.0f}), std::nullopt);
    tilemap().grid.cellWidth = 0; // only an edited file can hold it
    EXPECT_EQ(tilemap().CellAt({20.0f, 20.0f}, {10.0f, 10.0f}), std::nullopt);
}

// The inspector: the size keeps the cells that fit, cell sizes stay at least 1,
// and the picker shows eight tiles a row, a click choosing the tile to paint.
TEST(TilemapInspector, EditsTheGridAndPicksTiles)
{
    GlContext gl(32, 32);
    ASSERT_TRUE(gl.Ok()) << gl.Error();
    TempDir temp;
    ASSERT_TRUE(TempDir::WritePng(temp / "nine.png", 3, 3, 4, std::vector<unsigned char>(36, 200)));
    ImGuiHeadless gui;
    const auto entity = entityWithTilemap("Map");
    Tilemap& tilemap = tilemapOf(*entity);
    tilemap.grid.tileIndices[0] = 1;
    tilemap.grid.tileIndices[4] = 2;
    const auto body = inspectorBody(tilemap, *entity);
    gui.Frames(2, body);
    EXPECT_TRUE(gui.FindItem("Inspector", "Create Tileset"));
    EXPECT_TRUE(gui.FindItems("Inspector", "TilePicker").empty());

    ASSERT_TRUE(gui.TypeIntoItem("Inspector", "##SizeX0", "4", body));
    EXPECT_EQ(tilemap.grid.columns, 4u);
    EXPECT_EQ(tilemap.grid.tileIndices.size(), 20u);
    EXPECT_EQ(tilemap.grid.tileIndices[0], 1) << "kept";
    EXPECT_EQ(tilemap.grid.tileIndices[4], -1) << "column 4 is gone";
    ASSERT_TRUE(gui.TypeIntoItem("Inspector", "##CellX0", "0", body));
    EXPECT_EQ(tilemap.grid.cellWidth, 1u);
    ASSERT_TRUE(gui.TypeIntoItem("Inspector", "##CellY0", "1", body));

    tilemap.UseAtlas((temp / "nine.png").string());
    gui.Frames(2, body);
    EXPECT_TRUE(gui.FindItem("Inspector", "Change Atlas"));
    const auto tiles = gui.FindItems("Inspector", "TilePicker");
    ASSERT_EQ(tiles.size(), 9u);
    for (std::size_t i = 1; i < 8; ++i)
        EXPECT_EQ(tiles[i].Min.y, tiles[0].Min.y) << i;
    EXPECT_GT(tiles[8].Min.y, tiles[0].Max.y);
    gui.Click(tiles[4].GetCenter().x, tiles[4].GetCenter().y, body);
    EXPECT_EQ(tilemap.selectedTile, 4);
}

// Whatever size the inspector's fields let a user give, a saved scene holding the
// tilemap beside other entities loads back with it: the fields, the writer and the
// reader share one limit. A typed side past it is held at the limit: the longest
// side, or the side that keeps the grid within its most cells.
TEST(TilemapInspector, EverySizeTheFieldsAllowIsSavedAndLoadedBack)
{
    struct Case {
        const char* typedColumns;
        const char* typedRows;
        std::uint32_t columns;
        std::uint32_t rows;
    };
    const Case cases[] = {
        {"1100", "4", 1100, 4},
        {"99999", "4", TileGrid::MaxSide, 4},
        {"5012", "5012", TileGrid::MaxSide, TileGrid::MaxCells / TileGrid::MaxSide},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.typedColumns) + " x " + test.typedRows);
        ImGuiHeadless gui;
        const auto entity = entityWithTilemap("Map");
        Tilemap& tilemap = tilemapOf(*entity);
        const auto body = inspectorBody(tilemap, *entity);
        gui.Frames(2, body);
        ASSERT_TRUE(gui.TypeIntoItem("Inspector", "##SizeX0", test.typedColumns, body));
        ASSERT_TRUE(gui.TypeIntoItem("Inspector", "##SizeY0", test.typedRows, body));
        ASSERT_EQ(tilemap.grid.columns, test.columns);
        ASSERT_EQ(tilemap.grid.rows, test.rows);
        tilemap.SetCell(test.columns - 1, test.rows - 1, 7);

        TempDir project;
        SceneSerializer serializer(project.Path(), nullptr);
        Scene scene("Level", Utils::GenerateUUID());
        scene.AddEntity(std::make_shared<Entity>("Before", true));
        scene.AddEntity(entity);
        scene.AddEntity(std::make_shared<Entity>("After", true));
        ASSERT_TRUE(serializer.SaveScene("data/level.json", scene));

        std::optional<Scene> loaded = serializer.LoadScene("data/level.json");
        ASSERT_TRUE(loaded.has_value());
        ASSERT_EQ(loaded->GetEntities().size(), 3u);
        const Tilemap* read = loaded->GetEntities()[1]->GetComponent<Tilemap>();
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->grid.columns, test.columns);
        EXPECT_EQ(read->grid.rows, test.rows);
        EXPECT_EQ(read->grid.tileIndices, tilemap.grid.tileIndices);
    }
}

// The largest grid the limits allow, every cell holding a tile of four digits,
// writes an entity file the scene load reads back whole.
TEST(TilemapData, AFullGridOfTheMostCellsIsSavedAndLoadedBack)
{
    const auto entity = entityWithTilemap("Map");
    Tilemap& tilemap = tilemapOf(*entity);
    tilemap.grid.Resize(1024, TileGrid::MaxCells / 1024);
    for (std::size_t i = 0; i < tilemap.grid.tileIndices.size(); ++i)
        tilemap.grid.tileIndices[i] = static_cast<std::int32_t>(1000 + i % 9000);

    TempDir project;
    SceneSerializer serializer(project.Path(), nullptr);
    Scene scene("Level", Utils::GenerateUUID());
    scene.AddEntity(entity);
    ASSERT_TRUE(serializer.SaveScene("data/level.json", scene));
    std::optional<Scene> loaded = serializer.LoadScene("data/level.json");
    ASSERT_TRUE(loaded.has_value());
    ASSERT_EQ(loaded->GetEntities().size(), 1u);
    const Tilemap* read = loaded->GetEntities()[0]->GetComponent<Tilemap>();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->grid.tileIndices, tilemap.grid.tileIndices);
}

// A new tilemap's data, and reading data that lacks "tileSet" after one existed.
TEST(TilemapData, DropsATileSetTheDataLacksAndRefusesBadNumbers)
{
    Tilemap tilemap;
    tilemap.tileSet = std::make_unique<Corvantis::Graphics::TileSet>();
    tilemap.Deserialize(json::parse(R"({"cellSize": {"x": 8, "y": 8}, "gridSize": {"x": 2, "y": 1},
        "tileIndices": [1, 2, 3]})"),
                        nullptr);
    EXPECT_EQ(tilemap.tileSet, nullptr);
    EXPECT_EQ(tilemap.grid.tileIndices, (std::vector<std::int32_t>{1, 2}));
    for (const char* text : {R"({"cellSize": {"x": -8, "y": 8}, "gridSize": {"x": 2, "y": 1}})",
                             R"({"cellSize": {"x": 8, "y": 8}, "gridSize": {"x": 2, "y": 1}, "tileIndices": [1e10]})",
                             R"({"cellSize": {"x": 8, "y": 8}, "gridSize": {"x": 2, "y": 1},
                                 "tileSet": {"name": "no atlas"}})"}) {
        EXPECT_THROW(tilemap.Deserialize(json::parse(text), nullptr), std::exception) << text;
        EXPECT_EQ(tilemap.grid.tileIndices, (std::vector<std::int32_t>{1, 2})) << "unchanged";
        EXPECT_EQ(tilemap.grid.cellWidth, 8u);
    }
}
