/*
 * Components made by name through ComponentRegistry read and write their JSON, and these tests
 * check that. Stored data should come back unchanged and new components should write their
 * defaults. Malformed data should throw nlohmann's type_error, and a Material Renderer given data
 * naming no material keeps what it had. The Tilemap tests check that indices are fitted to the
 * grid, that a missing tile set is dropped, and that grid sizes from a file are bounded before
 * cells are allocated. The last test checks that a Light2D takes its entity's x and y on update.
 */
#include "render/components/Light2D.h"
#include "render/components/Tilemap.h"
#include "scene/Entity.h"
#include "scene/ecs/ComponentRegistry.h"
#include "simulation/components/AnimationPlayer.h"
#include "simulation/components/AudioPlayer.h"
#include "simulation/components/BoxCollider2D.h"
#include "simulation/components/CircleCollider2D.h"
#include "simulation/components/Rigidbody2D.h"

#include <gtest/gtest.h>

#include <stdexcept>

using Corvantis::ECS::ComponentRegistry;
using nlohmann::json;

namespace {
// Makes a component under its registry name with the id "id" and records a failure naming it when
// Create gives null.
std::unique_ptr<Corvantis::ECS::Component> create(const std::string& name)
{
    auto component = ComponentRegistry::Get().Create(name, "id");
    EXPECT_NE(component, nullptr) << name;
    return component;
}
} // namespace

// Entity files written before the renderer and the simulation take over these
// components must keep every value: what is read is written back unchanged.
TEST(ComponentData, StoredDataPassesThroughUnchanged)
{
    // Each text is what a component of that name reads; the parsed JSON is compared after the
    // round trip, so key order plays no part.
    const std::pair<const char*, const char*> cases[] = {
        {"Material Renderer", R"({"materialPath": "/p/wood.crvmat", "textures": {
            "albedo": {"filePath": "a.png", "settings": {"magFilter": 9729, "minFilter": 9987,
                "uvScale": {"x": 2.0, "y": 1.0}, "wrapS": 10497, "wrapT": 33071}},
            "normal": {"filePath": "", "settings": {"magFilter": 9728, "minFilter": 9984,
                "uvScale": {"x": 1.0, "y": 0.5}, "wrapS": 33648, "wrapT": 10497}},
            "roughness": {"filePath": "r.png", "settings": {"magFilter": 9729, "minFilter": 9987,
                "uvScale": {"x": 1.0, "y": 1.0}, "wrapS": 10497, "wrapT": 10497}},
            "specular": {"filePath": "", "settings": {"magFilter": 9729, "minFilter": 9729,
                "uvScale": {"x": 1.0, "y": 1.0}, "wrapS": 10497, "wrapT": 10497}}}})"},
        {"Model Renderer", R"({"file": "/models/ship.glb"})"},
        {"Tilemap", R"({"cellSize": {"x": 16, "y": 8}, "gridSize": {"x": 2, "y": 2}, "tileIndices": [0, -1, 3, 1],
            "tileSet": {"type": "Corvantis::Graphics::TileSet", "version": 1, "name": "Ground",
                        "atlas": {"path": "ground.png", "size": [64, 64]},
                        "tiles": [{"position": [0, 32], "size": [32, 32], "texture": 0}]}})"},
        {"Light2D", R"({"attenuation": 2.5, "color": {"b": 0.25, "g": 0.5, "r": 1.0}, "intensity": 3.0,
            "pos": {"x": -1.5, "y": 4.0}, "radius": 7.0})"},
        {"Rigidbody 2D", R"({"elasticity": 0.5, "gravity": -3.0, "inverseMass": 0.25, "isStatic": true, "mass": 4.0,
            "velocity": {"x": 1.0, "y": -2.0}})"},
        {"Box Collider 2D", R"({"offset": {"x": 0.5, "y": 0.0}, "size": {"x": 2.0, "y": 1.0}})"},
        {"Circle Collider 2D", R"({"offset": {"x": -1.0, "y": 2.0}, "radius": 3.5})"},
        {"Audio Player", R"({"audioFilePath": "/sounds/jump.wav"})"},
        {"Animation Player", R"({"driverPath": "/anim/hero.animdvr"})"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        // The material renderer keeps its data in the entity's mesh.
        Entity holder("Holder", false);
        const auto component = create(name);
        const json stored = json::parse(text);
        // The holder is passed to both calls because the material renderer keeps its data in the
        // entity's mesh, not in itself.
        component->Deserialize(stored, &holder);
        EXPECT_EQ(component->Serialize(&holder), stored);
    }
}

TEST(ComponentData, NewComponentsStoreTheirDefaults)
{
    Entity holder("Holder", false);
    // A material renderer with no material writes null; a new tilemap writes a 5 x 5 grid of 25
    // empty cells (-1) of 32 x 32 and no tileSet key.
    EXPECT_TRUE(create("Material Renderer")->Serialize(&holder).is_null());
    EXPECT_EQ(create("Tilemap")->Serialize(nullptr),
              json::parse(R"({"cellSize": {"x": 32, "y": 32}, "gridSize": {"x": 5, "y": 5},
                  "tileIndices": [-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1]})"));
    json body = create("Rigidbody 2D")->Serialize(nullptr);
    // Gravity is compared after get<float>, since parsed text holds -9.81 as a double that differs
    // from the float; it is then erased so the rest can be compared exactly.
    EXPECT_EQ(body["gravity"].get<float>(), -9.81f);
    body.erase("gravity");
    EXPECT_EQ(body, json::parse(R"({"elasticity": 0.0, "inverseMass": -1.0, "isStatic": false, "mass": 1.0,
        "velocity": {"x": 0.0, "y": 0.0}})"));
    EXPECT_EQ(create("Animation Player")->Serialize(nullptr), json::parse(R"({"driverPath": ""})"));
    EXPECT_EQ(create("Audio Player")->Serialize(nullptr), json::parse(R"({"audioFilePath": ""})"));
}

TEST(ComponentData, MalformedDataRaisesTheJsonTypeError)
{
    // Each case either misses a key or gives one a value of the wrong kind (a number for a bool or
    // a path, text for a size); all are expected to end in type_error.
    const std::pair<const char*, const char*> cases[] = {
        {"Rigidbody 2D", R"({"elasticity": 0, "gravity": 0, "inverseMass": 0, "isStatic": 1, "mass": 1,
            "velocity": {"x": 0, "y": 0}})"},
        {"Rigidbody 2D",
         R"({"gravity": 0, "inverseMass": 0, "isStatic": true, "mass": 1, "velocity": {"x": 0, "y": 0}})"},
        {"Light2D",
         R"({"attenuation": 1, "color": {"b": 1, "g": 1, "r": 1}, "intensity": 1, "pos": {"x": 0, "y": 0}})"},
        {"Box Collider 2D", R"({"offset": {"x": 0, "y": 0}, "size": {"x": "wide", "y": 1}})"},
        {"Circle Collider 2D", R"({"offset": {"x": 0, "y": 0}})"},
        {"Model Renderer", R"({})"},
        {"Audio Player", R"({"audioFilePath": 3})"},
        {"Animation Player", R"({})"},
        {"Tilemap", R"({"gridSize": {"x": 2, "y": 2}, "tileIndices": []})"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(std::string(name) + " " + text);
        EXPECT_THROW(create(name)->Deserialize(json::parse(text), nullptr), json::type_error);
    }
}

TEST(ComponentData, MaterialRendererKeepsItsDataWhenGivenNoMaterial)
{
    Entity holder("Holder", false);
    const auto renderer = create("Material Renderer");
    // Reading a material path gives the renderer data to keep; the loop then offers it data naming
    // no material.
    renderer->Deserialize(json::parse(R"({"materialPath": "/p/stone.crvmat"})"), &holder);
    const json stored = renderer->Serialize(&holder);
    EXPECT_EQ(stored["materialPath"], "/p/stone.crvmat");
    for (const char* text : {"null", "[1, 2]", R"({"textures": {}})"})
        renderer->Deserialize(json::parse(text), &holder);
    EXPECT_EQ(renderer->Serialize(&holder), stored);
}

TEST(ComponentData, TilemapFitsIndicesToTheGridAndDropsAMissingTileSet)
{
    // Made directly rather than through the registry, so its grid and tile set can be read as
    // fields.
    Corvantis::ECS::Tilemap tilemap;
    tilemap.Deserialize(json::parse(R"({"cellSize": {"x": 8, "y": 8}, "gridSize": {"x": 3, "y": 2},
        "tileIndices": [4, 5], "tileSet": {"type": "", "version": 1, "name": "Ground",
        "atlas": {"path": "", "size": [0, 0]}, "tiles": []}})"),
                        nullptr);
    // A 3 x 2 grid has 6 cells; the two indices given fill the first two and the rest are -1.
    EXPECT_EQ(tilemap.grid.tileIndices, (std::vector<std::int32_t>{4, 5, -1, -1, -1, -1}));
    // The tile set is kept even with an empty type and no tiles.
    EXPECT_NE(tilemap.tileSet, nullptr);

    tilemap.Deserialize(json::parse(R"({"cellSize": {"x": 8, "y": 8}, "gridSize": {"x": 2, "y": 1},
        "tileIndices": [1, 2, 3, 4]})"),
                        nullptr);
    // A 2 x 1 grid has 2 cells, so indices past them are dropped; data without a tileSet leaves
    // none, and none is written back.
    EXPECT_EQ(tilemap.grid.tileIndices, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(tilemap.tileSet, nullptr);
    EXPECT_FALSE(tilemap.Serialize(nullptr).contains("tileSet"));

    // A cell count past 32 bits (only an edited file can ask for it) is refused.
    EXPECT_THROW(tilemap.Deserialize(json::parse(R"({"cellSize": {"x": 8, "y": 8},
        "gridSize": {"x": 4294967295, "y": 2}})"),
                                     nullptr),
                 std::length_error);
}

// A few bytes of an entity file must not ask for gigabytes, nor a negative size
// wrap round to four billion.
TEST(ComponentData, TilemapSizesFromFilesAreCheckedBeforeTheGridIsMade)
{
    // The limits in the messages are 5012 cells a side and 1048576 cells in all (1024 x 1024).
    // Negative, fractional and too large numbers are refused with the key they came from.
    const std::pair<const char*, const char*> refused[] = {
        {R"({"x": 65535, "y": 65535})",
         "the tilemap's grid of 65535 x 65535 cells is larger than 5012 x 5012 or 1048576 cells"},
        {R"({"x": 5013, "y": 1})", "of 5013 x 1 cells is larger than"},
        {R"({"x": 1, "y": 5013})", "of 1 x 5013 cells is larger than"},
        {R"({"x": 1025, "y": 1024})", "of 1025 x 1024 cells is larger than"},
        {R"({"x": -1, "y": 4})", "number -1 is out of range for key 'gridSize/x'"},
        {R"({"x": 4, "y": -2.5})", "number -2.5 is out of range for key 'gridSize/y'"},
        {R"({"x": 4, "y": 1e300})", "number 1e+300 is out of range for key 'gridSize/y'"},
    };
    Corvantis::ECS::Tilemap tilemap;
    for (const auto& [size, message] : refused) {
        SCOPED_TRACE(size);
        try {
            tilemap.Deserialize(json::parse(std::string(R"({"cellSize": {"x": 8, "y": 8}, "gridSize": )") + size + "}"),
                                nullptr);
            ADD_FAILURE() << "read";
        } catch (const std::exception& error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
        // A refused size leaves the grid as it was: the default 25 cells, since this tilemap has
        // read nothing yet.
        EXPECT_EQ(tilemap.grid.tileIndices.size(), 25u);
    }
    EXPECT_THROW(
        tilemap.Deserialize(json::parse(R"({"cellSize": {"x": -8, "y": 8}, "gridSize": {"x": 1, "y": 1}})"), nullptr),
        json::out_of_range);
    // 4294967296 does not fit the grid's 32-bit signed indices.
    EXPECT_THROW(tilemap.Deserialize(json::parse(R"({"cellSize": {"x": 8, "y": 8}, "gridSize": {"x": 1, "y": 1},
        "tileIndices": [4294967296]})"),
                                     nullptr),
                 json::out_of_range);

    // The longest side and the most cells the inspector offers read.
    tilemap.Deserialize(json::parse(R"({"cellSize": {"x": 8, "y": 8}, "gridSize": {"x": 5012, "y": 3}})"), nullptr);
    // 5012 x 3 is 15036 cells: the longest side, well under the cell limit.
    EXPECT_EQ(tilemap.grid.tileIndices.size(), 5012u * 3u);
    tilemap.Deserialize(json::parse(R"({"cellSize": {"x": 8, "y": 8}, "gridSize": {"x": 1024, "y": 1024}})"), nullptr);
    // 1024 x 1024 is exactly the cell limit, which is still read.
    EXPECT_EQ(tilemap.grid.tileIndices.size(), 1024u * 1024u);
}

TEST(ComponentData, LightFollowsItsEntity)
{
    Entity entity("Lamp", true);
    auto light = std::make_shared<Corvantis::ECS::Light2D>();
    entity.AddComponent(light);
    // The light keeps x and y of the entity's position; z (9) has no place in its 2D position.
    entity.SetPosition({3.0f, -2.0f, 9.0f});
    light->Update(&entity);
    EXPECT_EQ(light->position, glm::vec2(3.0f, -2.0f));
}
