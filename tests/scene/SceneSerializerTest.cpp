/*
 * Checks how SceneSerializer stores a scene: one scene document listing entity file names, and one
 * file per entity under data/entities named after its UUID, which lists its children by file name.
 * The fixture gives each test a project folder inside a temporary folder, a serializer rooted
 * there, and the Probe component registered by name. The tests cover round trips that must
 * reproduce the same bytes, paths kept inside the project folder, refusal of loops and shared
 * UUIDs, and records that could not be used but are written back unchanged. They also check that
 * failed loads and saves leave the files untouched, and that the fast entity-file reader agrees
 * with nlohmann's parser. A few tests open the bundled sample through the Application singleton
 * and clear it, or rely on it, so they share that global state.
 */
#include "scene/SceneSerializer.h"
#include "app/Application.h"
#include "app/JsonReader.h"
#include "app/Utils.h"
#include "app/config/Recents.h"
#include "render/components/Light2D.h"
#include "render/components/MaterialRenderer.h"
#include "scene/SceneManager.h"
#include "scene/ecs/ComponentRegistry.h"
#include "scene/ecs/Transform.h"
#include "scene/project/Project.h"
#include "simulation/components/AnimationPlayer.h"
#include "simulation/components/AudioPlayer.h"
#include "support/LibraryReading.h"
#include "support/LogCapture.h"
#include "support/SampleProject.h"
#include "support/SettingsFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace fs = std::filesystem;
using Corvantis::ECS::Component;
using Corvantis::ECS::Light2D;
using Corvantis::ECS::Transform;
using nlohmann::json;

namespace {

// Records what loading did to it: the data it was given, and how many siblings
// it saw each time OnLoad was called.
class Probe : public Component {
public:
    // The name set here is the key under which the registry creates Probe and under which its
    // records are stored and looked up.
    Probe() { name = "Probe"; }
    void DrawInspector(Entity*) override {}
    void Update(Entity*) override {}
    // The component count at each OnLoad call shows when OnLoad ran. A single entry of 2 for an
    // entity with Probe and Transform means it ran once, after both were attached.
    void OnLoad(Entity* entity) override { componentsSeenAtOnLoad.push_back(entity->components.size()); }
    // The stored data is returned as it is. A default json is null, and a save stores a null
    // result as an empty object.
    json Serialize(Entity*) override { return data; }
    // The data is kept as its JSON copy, so a saved-then-loaded Probe compares equal to the one
    // that was saved.
    void Deserialize(const Corvantis::ECS::ComponentData& value, Entity*) override { data = value.ToJson(); }

    json data;
    std::vector<std::size_t> componentsSeenAtOnLoad;
};

// Every file under the folder, by relative path, with its bytes.
std::map<std::string, std::string> filesUnder(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    // Only regular files are keys, by path relative to the folder. The map is ordered, so two
    // snapshots compare equal exactly when they hold the same names with the same bytes.
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = TempDir::ReadFile(entry.path());
    }
    return files;
}

// Built with the flag true, the entity starts with its default components. Below, Player's second
// component is given a material path, and SetPosition places the entity.
std::shared_ptr<Entity> placed(const std::string& name, const glm::vec3& position)
{
    auto entity = std::make_shared<Entity>(name, true);
    entity->SetPosition(position);
    return entity;
}

// The tree as names, depth first: "World>Ground" for a child of a root.
void collectPaths(const Entity& entity, const std::string& prefix, std::vector<std::string>& out)
{
    out.push_back(prefix + entity.name);
    for (const auto& child : entity.children)
        collectPaths(*child, prefix + entity.name + ">", out);
}

// Depth-first names of every entity, roots in scene order. Two scenes with the same shape give
// equal lists.
std::vector<std::string> treeOf(Scene& scene)
{
    std::vector<std::string> paths;
    for (const auto& root : scene.GetEntities())
        collectPaths(*root, "", paths);
    return paths;
}

// Every component's stored form, by entity path, to compare two trees.
void collectData(Entity& entity, const std::string& prefix, json& out)
{
    const std::string path = prefix + entity.name;
    for (const auto& component : entity.components)
        out[path].push_back({component->name, component->id, component->Serialize(&entity)});
    for (const auto& child : entity.children)
        collectData(*child, path + ">", out);
}

json dataOf(Scene& scene)
{
    // Starting from an empty object means a scene with no components yields {} rather than null,
    // so empty scenes still compare equal.
    json data = json::object();
    for (const auto& root : scene.GetEntities())
        collectData(*root, "", data);
    return data;
}

class SceneSerializerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Registered in every SetUp, so tests that create or load "Probe" through the registry
        // always find it.
        Corvantis::ECS::ComponentRegistry::Get().Register<Probe>("Probe", "", {}, {});
        // A project folder one level down, so "outside" is still inside the test's folder.
        fs::create_directories(root);
    }

    // Entity files are looked up by plain file name in data/entities. A saved entity's name is its
    // UUID plus ".json".
    fs::path entityFile(const std::string& name) const { return root / "data/entities" / name; }

    // An entity file of the given name listing the given children.
    void writeEntity(const std::string& uuid, const std::string& name, const json& children,
                     const json& components = json::array()) const
    {
        // The same keys a save writes. The components key is added only when there are components,
        // matching the saved form checked further down.
        json document = {{"name", name}, {"uuid", uuid}, {"entities", children}, {"type", "Corvantis::Entity"}};
        if (!components.empty())
            document["components"] = components;
        TempDir::WriteFile(entityFile(uuid + ".json"), document.dump(4));
    }

    void writeScene(const json& roots, const std::string& uuid = "5d6f4a0e-1b2c-4d3e-8f90-0123456789ab") const
    {
        const json document = {{"name", "Level"}, {"uuid", uuid}, {"entities", roots}, {"type", "Corvantis::Scene"}};
        // The scene is always written as data/level.json, a name not derived from its UUID, and
        // the tests load it by that path.
        TempDir::WriteFile(root / "data/level.json", document.dump(4));
    }

    TempDir temp;
    fs::path root = temp / "project";
    // The serializer is rooted at the project folder one level below the temporary folder. The
    // second argument is left null.
    SceneSerializer serializer{root, nullptr};
};

// Fixed UUID-shaped identifiers, so expected file names and error texts can be written out in
// full.
const std::string SceneId = "5d6f4a0e-1b2c-4d3e-8f90-0123456789ab";
const std::string IdA = "aaaaaaaa-0000-4000-8000-000000000001";
const std::string IdB = "bbbbbbbb-0000-4000-8000-000000000002";
const std::string IdC = "cccccccc-0000-4000-8000-000000000003";
} // namespace

// A scene path is "data/<uuid>.json" only for text that is a UUID. The four rejected inputs are an
// empty string, a climb out of the folder, a UUID-like text ending in a slash, and a plain name.
// Each gives an empty path and logs one error, four in all.
TEST(SceneSerializerPaths, ScenePathIsBuiltOnlyFromUuidText)
{
    EXPECT_EQ(SceneSerializer::GetScenePath(SceneId), "data/" + SceneId + ".json");
    LogCapture log;
    for (const std::string uuid : {"", "../settings", "5d6f4a0e-1b2c-4d3e-8f90-0123456789a/", "Main"})
        EXPECT_EQ(SceneSerializer::GetScenePath(uuid), "") << uuid;
    EXPECT_EQ(log.Count("is not a UUID", LogCapture::Error), 4u);
}

// Saving an empty scene still creates data/entities. The scene document is dumped with four-space
// indentation and keys in alphabetical order, with no trailing newline.
TEST_F(SceneSerializerTest, EmptySceneCreatesTheFoldersAndListsNothing)
{
    Scene scene("Empty", SceneId);
    ASSERT_TRUE(serializer.SaveScene(SceneSerializer::GetScenePath(SceneId), scene));
    EXPECT_TRUE(fs::is_directory(root / "data/entities"));
    EXPECT_EQ(
        TempDir::ReadFile(root / "data" / (SceneId + ".json")),
        "{\n    \"entities\": [],\n    \"name\": \"Empty\",\n    \"type\": \"Corvantis::Scene\",\n    \"uuid\": \"" +
            SceneId + "\"\n}");
}

TEST_F(SceneSerializerTest, EntityFileFormKeepsComponentsOnlyWhenThereAreAny)
{
    // Constructed with an explicit UUID and the flag false, the entity has no default components,
    // so Parent's file has no components key.
    auto parent = std::make_shared<Entity>("Parent", IdA, false);
    auto child = std::make_shared<Entity>("Child", IdB, false);
    child->AddComponent(Corvantis::ECS::ComponentRegistry::Get().Create("Probe", IdC));
    parent->AddChild(parent, child);
    Scene scene("Level", SceneId);
    scene.AddEntity(parent);
    ASSERT_TRUE(serializer.SaveScene("data/level.json", scene));

    // The parent lists its child by the child's file name, not by name or UUID alone.
    EXPECT_EQ(TempDir::ReadFile(entityFile(IdA + ".json")),
              "{\n"
              "    \"entities\": [\n"
              "        \"" +
                  IdB +
                  ".json\"\n"
                  "    ],\n"
                  "    \"name\": \"Parent\",\n"
                  "    \"type\": \"Corvantis::Entity\",\n"
                  "    \"uuid\": \"" +
                  IdA +
                  "\"\n"
                  "}");
    // A component that serialises to null is stored with an empty object.
    EXPECT_EQ(TempDir::ReadFile(entityFile(IdB + ".json")),
              "{\n"
              "    \"components\": [\n"
              "        {\n"
              "            \"data\": {},\n"
              "            \"name\": \"Probe\",\n"
              "            \"uuid\": \"" +
                  IdC +
                  "\"\n"
                  "        }\n"
                  "    ],\n"
                  "    \"entities\": [],\n"
                  "    \"name\": \"Child\",\n"
                  "    \"type\": \"Corvantis::Entity\",\n"
                  "    \"uuid\": \"" +
                  IdB +
                  "\"\n"
                  "}");
}

TEST_F(SceneSerializerTest, SeveralLevelsKeepComponentDataAndChildOrderAndSaveAgainIdentically)
{
    Scene scene("Level", SceneId);
    auto world = placed("World", {0.0f, 0.0f, 0.0f});
    auto crates = placed("Crates", {4.0f, -1.0f, 0.0f});
    for (int i = 0; i < 3; ++i) {
        // Crate i sits at x = 1.5·i, turned 30·i degrees about z, with y scale 0.5 + i. For
        // example, crate 2 is at x 3.0, turned 60 degrees, with y scale 2.5.
        auto crate = placed("Crate " + std::to_string(i), {float(i) * 1.5f, 0.25f, 0.0f});
        crate->SetRotation({0.0f, 0.0f, 30.0f * float(i)});
        crate->SetScale({1.0f, 0.5f + float(i), 1.0f});
        crates->AddChild(crates, crate);
    }
    auto lamp = placed("Lamp", {2.0f, 3.0f, 0.0f});
    // Created through the registry under a fixed id, so the light's record carries a known UUID.
    auto light = std::shared_ptr<Component>(Corvantis::ECS::ComponentRegistry::Get().Create("Light2D", IdC));
    static_cast<Light2D&>(*light).color = {1.0f, 0.5f, 0.25f};
    static_cast<Light2D&>(*light).radius = 12.5f;
    lamp->AddComponent(light);
    world->AddChild(world, crates);
    world->AddChild(world, lamp);
    scene.AddEntity(world);
    auto player = placed("Player", {-3.0f, 1.0f, 0.5f});
    // Deserialize takes brace-initialised data, the same way a loaded record's data reaches it.
    player->components[1]->Deserialize({{"materialPath", "assets/player.crvmat"}}, player.get());
    auto probe = Corvantis::ECS::ComponentRegistry::Get().Create("Probe", IdA);
    static_cast<Probe&>(*probe).data = {{"speed", 2.5}, {"tags", {"hero", "fast"}}};
    player->AddComponent(std::move(probe));
    scene.AddEntity(player);
    // Run once, as the editor runs every scene it shows: the light takes its place
    // from the lamp, as it does when read.
    scene.Update();

    ASSERT_TRUE(serializer.SaveScene("data/level.json", scene));
    const auto firstSave = filesUnder(root);
    // One scene file and one file per entity.
    EXPECT_EQ(firstSave.size(), 1u + 7u);

    auto loaded = serializer.LoadScene("data/level.json");
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->GetName(), "Level");
    EXPECT_EQ(loaded->GetUUID(), SceneId);
    EXPECT_EQ(treeOf(*loaded), treeOf(scene));
    // Equal stored data for every component shows that the light's colour and radius, Probe's
    // nested data and the material path all survive the trip.
    EXPECT_EQ(dataOf(*loaded), dataOf(scene));

    // Emptying the folder first means the second save's files are exactly what that save wrote, so
    // an equal map shows identical names and bytes.
    fs::remove_all(root / "data");
    ASSERT_TRUE(serializer.SaveScene("data/level.json", *loaded));
    EXPECT_EQ(filesUnder(root), firstSave);
}

TEST_F(SceneSerializerTest, OnLoadRunsOnceAfterEveryComponentIsReadAndMatricesFollowTheParent)
{
    // The child's transform puts it 1 along x, inside a parent placed at x 10 with scale 2.
    writeEntity(IdB, "Child", json::array(),
                {{{"name", "Transform"},
                  {"uuid", IdC},
                  {"data",
                   {{"pos", {{"x", 1}, {"y", 0}, {"z", 0}}},
                    {"rot", {{"x", 0}, {"y", 0}, {"z", 0}, {"w", 0}}},
                    {"scale", {{"x", 1}, {"y", 1}, {"z", 1}}}}}}});
    // Probe comes before Transform in Parent's record list. OnLoad still reports two components,
    // so it runs only after the whole list is attached.
    writeEntity(IdA, "Parent", {IdB + ".json"},
                {{{"name", "Probe"}, {"uuid", IdC}, {"data", {{"k", 7}}}},
                 {{"name", "Transform"},
                  {"uuid", IdB},
                  {"data",
                   {{"pos", {{"x", 10}, {"y", 0}, {"z", 0}}},
                    {"rot", {{"x", 0}, {"y", 0}, {"z", 0}, {"w", 0}}},
                    {"scale", {{"x", 2}, {"y", 2}, {"z", 2}}}}}}});
    writeScene({IdA + ".json"});

    auto scene = serializer.LoadScene("data/level.json");
    ASSERT_TRUE(scene.has_value());
    const auto& parent = scene->GetEntities().at(0);
    const auto* probe = parent->GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->data, json({{"k", 7}}));
    EXPECT_EQ(probe->componentsSeenAtOnLoad, std::vector<std::size_t>{2});

    // The child is placed under its parent before its components load: its matrix,
    // computed at its own load, is already its place in the world.
    const auto& child = parent->children.at(0);
    EXPECT_EQ(child->GetParent().lock(), parent);
    auto* childTransform = child->GetComponent<Transform>();
    // Expected world x: 10 + 2 × 1 = 12, the parent's place plus the child's offset scaled by the
    // parent.
    EXPECT_FLOAT_EQ(childTransform->model[3][0], 12.0f);
    // The transform is not dirty after loading, so no further update is pending for it.
    EXPECT_FALSE(childTransform->dirty);
}

// An unregistered component name is skipped with a warning naming both the component and the
// entity, and the entity's other components still load.
TEST_F(SceneSerializerTest, UnregisteredComponentIsSkippedWithAWarningAndTheRestLoads)
{
    writeEntity(IdA, "Mixed", json::array(),
                {{{"name", "Jetpack"}, {"uuid", IdB}, {"data", {{"fuel", 3}}}},
                 {{"name", "Probe"}, {"uuid", IdC}, {"data", {{"k", 1}}}}});
    writeScene({IdA + ".json"});

    LogCapture log;
    auto scene = serializer.LoadScene("data/level.json");
    ASSERT_TRUE(scene.has_value());
    const auto& entity = scene->GetEntities().at(0);
    ASSERT_EQ(entity->components.size(), 1u);
    EXPECT_EQ(entity->components[0]->name, "Probe");
    EXPECT_TRUE(log.Contains("Skipped the component 'Jetpack' of entity 'Mixed'", LogCapture::Warning));
    // Loading an unknown record does not register its name.
    EXPECT_FALSE(Corvantis::ECS::ComponentRegistry::Get().Find("Jetpack"));
}

// The entity's own rule refuses a second Transform. The first record wins, keeping id IdB, and the
// refusal is logged as an error.
TEST_F(SceneSerializerTest, SecondTransformIsRefusedByTheEntityRules)
{
    const json transform = {{"pos", {{"x", 0}, {"y", 0}, {"z", 0}}},
                            {"rot", {{"x", 0}, {"y", 0}, {"z", 0}, {"w", 0}}},
                            {"scale", {{"x", 1}, {"y", 1}, {"z", 1}}}};
    writeEntity(IdA, "Twice", json::array(),
                {{{"name", "Transform"}, {"uuid", IdB}, {"data", transform}},
                 {{"name", "Transform"}, {"uuid", IdC}, {"data", transform}}});
    LogCapture log;
    // LoadEntity is handed a parsed document directly, without a scene document around it.
    auto entity = serializer.LoadEntity(json::parse(TempDir::ReadFile(entityFile(IdA + ".json"))));
    ASSERT_NE(entity, nullptr);
    ASSERT_EQ(entity->components.size(), 1u);
    EXPECT_EQ(entity->components[0]->id, IdB);
    EXPECT_TRUE(log.Contains("Can not add Transform, component already exists", LogCapture::Error));
}

TEST_F(SceneSerializerTest, UnsafeEntityNamesAreSkippedAndNothingOutsideIsReadOrWritten)
{
    // Valid entity documents that the listed names would reach.
    const json outsider = {{"name", "Outsider"}, {"uuid", IdC}, {"entities", json::array()}};
    // These outsider documents are valid, so if any listed name reached one, an "Outsider" entity
    // would appear in the scene.
    TempDir::WriteFile(root / "data/x.json", outsider.dump());
    TempDir::WriteFile(temp / "abs.json", outsider.dump());
    TempDir::WriteFile(root / "data/entities/sub/y.json", outsider.dump());
    TempDir::WriteFile(temp / "linked.json", outsider.dump());
    fs::create_symlink(temp / "linked.json", entityFile("link.json"));
    writeEntity(IdA, "Kept", json::array());
    // Of the listed entries, five are not plain ".json" file names: a climb, an absolute path, a
    // subfolder, the number 42 and a .txt name. "link.json" is a plain name but its link points
    // outside the project. Only the last entry loads.
    writeScene({"../x.json", (temp / "abs.json").string(), "sub/y.json", "link.json", 42, "notes.txt", IdA + ".json"});

    LogCapture log;
    auto scene = serializer.LoadScene("data/level.json");
    ASSERT_TRUE(scene.has_value());
    ASSERT_EQ(scene->GetEntities().size(), 1u);
    EXPECT_EQ(scene->GetEntities()[0]->name, "Kept");
    EXPECT_EQ(log.Count("not a plain file name ending in \".json\"", LogCapture::Error), 5u);
    EXPECT_EQ(log.Count("links outside the project folder", LogCapture::Error), 1u);

    // Entities whose UUIDs would name files elsewhere are not written; a link in
    // an entity file's place is replaced, not followed.
    const std::string linkedBefore = TempDir::ReadFile(temp / "linked.json");
    Scene hostile("Level", SceneId);
    // A UUID that climbs up or is an absolute path is refused as "not a UUID", which gives the two
    // errors counted below.
    hostile.AddEntity(std::make_shared<Entity>("Escaper", "../../escaped", false));
    hostile.AddEntity(std::make_shared<Entity>("Absolute", (temp / "absolute").string(), false));
    fs::remove(entityFile("link.json"));
    // IdB's file place now holds a link out of the project. The save must replace the link with a
    // regular file, leaving its target's bytes as they were.
    fs::create_symlink(temp / "linked.json", entityFile(IdB + ".json"));
    hostile.AddEntity(std::make_shared<Entity>("Linked", IdB, false));
    // The save fails as a whole because two entities have unusable UUIDs, yet the valid "Linked"
    // entity is still written in place of the link.
    EXPECT_FALSE(serializer.SaveScene("data/level.json", hostile));
    EXPECT_FALSE(fs::exists(root / "escaped.json"));
    EXPECT_FALSE(fs::exists(temp / "absolute.json"));
    EXPECT_EQ(TempDir::ReadFile(temp / "linked.json"), linkedBefore);
    EXPECT_FALSE(fs::is_symlink(entityFile(IdB + ".json")));
    EXPECT_EQ(log.Count("is not a UUID", LogCapture::Error), 2u);

    // Nor can the scene path itself lead out.
    Scene plain("Plain", SceneId);
    // Each path would place the scene file outside the project: a climb, an absolute path, an
    // empty path, and a climb hidden behind "data/". Each is refused both for saving and for
    // loading.
    for (const std::string& path :
         std::vector<std::string>{"../scene.json", (temp / "scene.json").string(), "", "data/../../scene.json"}) {
        EXPECT_FALSE(serializer.SaveScene(path, plain)) << path;
        EXPECT_FALSE(serializer.LoadScene(path).has_value()) << path;
    }
    EXPECT_FALSE(fs::exists(temp / "scene.json"));

    // A scene that could not be loaded again is not written.
    Scene unnamed("Unnamed", "not-a-uuid");
    // The UUID "not-a-uuid" would make the scene unloadable, since loading rejects such a UUID, so
    // the save refuses to write it at all.
    EXPECT_FALSE(serializer.SaveScene("data/unnamed.json", unnamed));
    EXPECT_FALSE(fs::exists(root / "data/unnamed.json"));

    // A "data" link out of the project gets nothing created through it.
    fs::remove_all(root / "data");
    fs::create_directories(temp / "outside");
    // With "data" replaced by a link to a folder outside, the save writes nothing into that folder
    // and does not write the scene file either.
    fs::create_symlink(temp / "outside", root / "data");
    EXPECT_FALSE(serializer.SaveScene("level.json", plain));
    EXPECT_TRUE(fs::is_empty(temp / "outside"));
    EXPECT_FALSE(fs::exists(root / "level.json"));
}

// A lists itself, and B lists A, its parent. This gives two ancestor errors. C is listed twice
// after it is already in the tree, once by A after B brought it in and once by the scene, which
// gives two "already part" errors. The tree is therefore one chain, A>B>C.
TEST_F(SceneSerializerTest, FilesListingThemselvesOrAnAncestorAreReportedNotFollowed)
{
    // A lists itself and B; B lists A (its parent) and C; C is listed by A again.
    writeEntity(IdA, "A", {IdA + ".json", IdB + ".json", IdC + ".json"});
    writeEntity(IdB, "B", {IdA + ".json", IdC + ".json"});
    writeEntity(IdC, "C", json::array());
    writeScene({IdA + ".json", IdC + ".json"});

    LogCapture log;
    auto scene = serializer.LoadScene("data/level.json");
    ASSERT_TRUE(scene.has_value());
    EXPECT_EQ(treeOf(*scene), (std::vector<std::string>{"A", "A>B", "A>B>C"}));
    EXPECT_EQ(log.Count("lists itself or one of its ancestors", LogCapture::Error), 2u);
    EXPECT_EQ(log.Count("is already part of the scene", LogCapture::Error), 2u);

    // A document handed in directly stands for its own file.
    auto entity = serializer.LoadEntity(json::parse(TempDir::ReadFile(entityFile(IdA + ".json"))));
    ASSERT_NE(entity, nullptr);
    ASSERT_EQ(entity->children.size(), 1u);
    EXPECT_EQ(entity->children[0]->children.size(), 1u);
    EXPECT_EQ(log.Count("lists itself or one of its ancestors", LogCapture::Error), 4u);
}

// No depth limit: a chain far deeper than recursion could follow is saved whole,
// loaded whole, placed and released.
TEST_F(SceneSerializerTest, ChainOfTenThousandEntitiesIsSavedAndLoadedWhole)
{
    constexpr int Length = 10000;
    auto& registry = Corvantis::ECS::ComponentRegistry::Get();
    // Each attach logs one line, so the capture keeps ten thousand lines off the real log.
    LogCapture quiet; // one line per attached child
    Scene scene("Level", SceneId);
    std::shared_ptr<Entity> last;
    for (int i = 0; i < Length; ++i) {
        auto entity = std::make_shared<Entity>("Level " + std::to_string(i), false);
        entity->AddComponent(registry.Create("Transform", Utils::GenerateUUID()));
        // The root sits at x 0 and every later entity sits 1 along x from its parent, so entity i
        // ends up at world x = i.
        entity->SetPosition({i == 0 ? 0.0f : 1.0f, 0.0f, 0.0f});
        if (last)
            last->AddChild(last, entity);
        else
            scene.AddEntity(entity);
        last = entity;
    }
    // Dropping the loop's last pointer leaves the scene's chain as the only owner of the entities.
    last.reset();
    ASSERT_TRUE(serializer.SaveScene("data/level.json", scene));
    // One file per entity, all in the one folder, however deep the chain.
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "data/entities"), fs::directory_iterator()), Length);

    auto loaded = serializer.LoadScene("data/level.json");
    ASSERT_TRUE(loaded.has_value());
    ASSERT_EQ(loaded->GetEntities().size(), 1u);
    int depth = 0;
    Entity* deepest = nullptr;
    // The chain is walked iteratively down the first child, counting levels, so the test itself
    // does not recurse ten thousand deep.
    for (Entity* entity = loaded->GetEntities()[0].get(); entity != nullptr;
         entity = entity->children.empty() ? nullptr : entity->children[0].get()) {
        deepest = entity;
        ++depth;
    }
    EXPECT_EQ(depth, Length);
    EXPECT_EQ(deepest->name, "Level " + std::to_string(Length - 1));
    loaded->GetEntities()[0]->UpdateTransform();
    // Once UpdateTransform runs from the root, the deepest entity sits at x = 9999, one unit per
    // level below the root.
    EXPECT_FLOAT_EQ(deepest->GetComponent<Transform>()->model[3][0], float(Length - 1));
}

// A save that could not be read back as the scene is writes nothing at all.
TEST_F(SceneSerializerTest, SaveRefusesLoopsAndSharedUuidsWithoutWritingAFile)
{
    struct Case {
        const char* what;
        std::function<void(Scene&)> build;
        std::string reason;
    };
    // Each case pairs a scene builder with the exact reason the save must give.
    const std::vector<Case> cases = {
        {"a loop",
         [](Scene& scene) {
             auto a = std::make_shared<Entity>("A", IdA, false);
             auto b = std::make_shared<Entity>("B", IdB, false);
             a->AddChild(a, b);
             // B now holds A as its child, so A is its own ancestor through B.
             b->AddChild(b, a);
             scene.AddEntity(a);
         },
         "the entity 'A' is its own ancestor"},
        {"two entities, one UUID",
         [](Scene& scene) {
             auto a = std::make_shared<Entity>("A", IdA, false);
             a->AddChild(a, std::make_shared<Entity>("Copy", IdC, false));
             scene.AddEntity(a);
             // Two distinct entities share IdC, so both would be written to the single file
             // IdC.json.
             scene.AddEntity(std::make_shared<Entity>("Original", IdC, false));
         },
         "the entities 'Copy' and 'Original' have the same UUID " + IdC + ", so one file would hold both"},
        {"one entity twice",
         [](Scene& scene) {
             auto a = std::make_shared<Entity>("A", IdA, false);
             scene.AddEntity(a);
             scene.AddEntity(a);
         },
         "the entity 'A' is in the scene twice"},
        {"a number that is not finite",
         [](Scene& scene) {
             auto player = std::make_shared<Entity>("Player", IdA, false);
             auto probe = Corvantis::ECS::ComponentRegistry::Get().Create("Probe", IdB);
             // NaN sits at "speed" then "y" in Probe's data. The reason names that place as the
             // pointer-like path "speed/y".
             static_cast<Probe&>(*probe).data = {{"speed", {{"x", 1.0}, {"y", std::nan("")}}}};
             player->AddComponent(std::move(probe));
             scene.AddEntity(std::make_shared<Entity>("Fine", IdC, false));
             scene.AddEntity(player);
         },
         "the component 'Probe' of the entity 'Player' holds a number that is not finite (NaN or infinity) under "
         "\"speed/y\""},
    };
    writeEntity(IdA, "On disk", json::array());
    writeScene({IdA + ".json"});
    // A valid scene already on disk. A refused save must leave every one of these bytes, not just
    // avoid adding files.
    const auto before = filesUnder(root);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        Scene scene("Level", SceneId);
        test.build(scene);
        LogCapture log;
        const auto saved = serializer.SaveScene("data/level.json", scene);
        EXPECT_FALSE(saved);
        // The returned error is the reason followed by "; no file was written". The log line
        // prefixes it with the scene's name.
        EXPECT_EQ(saved.error, test.reason + "; no file was written");
        EXPECT_TRUE(log.Contains("Failed to save the scene 'Level': " + test.reason, LogCapture::Error));
        EXPECT_EQ(filesUnder(root), before);
        for (const auto& entity : scene.GetEntities())
            entity->children.clear(); // the loop would keep its entities alive
    }
}

// An entity file copied under another name still carries the UUID of the one it
// was copied from; saving would write both entities to one file.
TEST_F(SceneSerializerTest, CopiedEntityFileGetsAUuidOfItsOwnSoSavingKeepsBoth)
{
    writeEntity(IdA, "Original", json::array());
    // IdB.json holds a document whose UUID is IdA, the same as the original's.
    TempDir::WriteFile(entityFile(IdB + ".json"),
                       json({{"name", "Copy"}, {"uuid", IdA}, {"entities", json::array()}}).dump(4));
    // Listed before the original: the original keeps its UUID all the same.
    writeScene({IdB + ".json", IdA + ".json"});

    LogCapture log;
    auto scene = serializer.LoadScene("data/level.json");
    ASSERT_TRUE(scene.has_value());
    const auto& roots = scene->GetEntities();
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[1]->name, "Original");
    EXPECT_EQ(roots[1]->uuid, IdA);
    EXPECT_EQ(roots[0]->name, "Copy");
    // Whichever file is listed first, the document found under another file's name gets a fresh
    // UUID. The warning names both files and the new UUID.
    EXPECT_TRUE(Utils::IsUUID(roots[0]->uuid));
    EXPECT_NE(roots[0]->uuid, IdA);
    EXPECT_TRUE(log.Contains("The entity files '" + IdA + ".json' and '" + IdB + ".json' both hold the UUID " + IdA +
                                 "; the entity 'Copy' of '" + IdB + ".json' now has the UUID " + roots[0]->uuid,
                             LogCapture::Warning));

    ASSERT_TRUE(serializer.SaveScene("data/level.json", *scene));
    auto again = serializer.LoadScene("data/level.json");
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(treeOf(*again), (std::vector<std::string>{"Copy", "Original"}));
    // After the save, IdA.json still holds "Original", and the copy is written under its new UUID,
    // so both reload.
    EXPECT_EQ(json::parse(TempDir::ReadFile(entityFile(IdA + ".json")))["name"], "Original");
    // The warning appears once across load, save and reload, which shows the saved files no longer
    // share a UUID.
    EXPECT_EQ(log.Count("both hold the UUID"), 1u);
}

// Play saves and Stop loads: what the load could not use must survive the save.
TEST_F(SceneSerializerTest, WhatCouldNotBeLoadedIsWrittenBackUnchanged)
{
    auto& registry = Corvantis::ECS::ComponentRegistry::Get();
    // Transform's default stored data, taken from a fresh component, gives the record valid
    // content.
    const json transform = registry.Create("Transform", IdC)->Serialize(nullptr);
    const json jetpack = {{"name", "Jetpack"}, {"uuid", IdB}, {"data", {{"fuel", 3}, {"nozzles", {1.5, 2, "x"}}}}};
    // Mixed lists a missing child and a child whose UUID "../x" cannot be used, which makes two
    // kept child entries. Jetpack is unregistered, which makes one kept component record.
    writeEntity(IdA, "Mixed", {"gone.json", IdB + ".json"},
                {{{"name", "Probe"}, {"uuid", IdC}, {"data", {{"k", 1}}}},
                 jetpack,
                 {{"name", "Transform"}, {"uuid", IdA}, {"data", transform}}});
    // A child whose UUID is unusable, and scene entries that are unsafe or gone.
    TempDir::WriteFile(entityFile(IdB + ".json"),
                       json({{"name", "Unusable"}, {"uuid", "../x"}, {"entities", json::array()}}).dump(4));
    // A climb, a number and a missing file each become a kept scene entry, three in all. Only
    // IdA.json yields an entity.
    writeScene({"../outside.json", IdA + ".json", 7, "lost.json"});
    const auto before = filesUnder(root);

    LogCapture log;
    auto scene = serializer.LoadScene("data/level.json");
    ASSERT_TRUE(scene.has_value());
    ASSERT_EQ(treeOf(*scene), std::vector<std::string>{"Mixed"});
    const auto& mixed = scene->GetEntities()[0];
    EXPECT_EQ(mixed->components.size(), 2u);
    EXPECT_EQ(mixed->keptComponents.Size(), 1u);
    EXPECT_EQ(mixed->keptChildren.Size(), 2u);
    EXPECT_EQ(scene->GetKeptEntries().Size(), 3u);
    EXPECT_TRUE(log.Contains("its record is saved back unchanged", LogCapture::Warning));

    // Saved again, every file is byte for byte what it was.
    ASSERT_TRUE(serializer.SaveScene("data/level.json", *scene));
    // Kept entries are written back in their old places, so the save reproduces every file byte
    // for byte.
    EXPECT_EQ(filesUnder(root), before);

    // Components added in the editor go in among the kept records.
    mixed->AddComponent(registry.Create("Light2D", Utils::GenerateUUID()));
    ASSERT_TRUE(serializer.SaveScene("data/level.json", *scene));
    std::vector<std::string> names;
    const json saved = json::parse(TempDir::ReadFile(entityFile(IdA + ".json")));
    for (const json& record : saved["components"])
        names.push_back(record["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"Probe", "Jetpack", "Transform", "Light2D"}));
}

TEST_F(SceneSerializerTest, EntityNameThatIsNotUtf8IsKeptEscaped)
{
    LogCapture log;
    // Documents built in memory can hold any bytes; files cannot (see below).
    auto entity = serializer.LoadEntity({{"name", "caf\xE9 \xFFok"}, {"uuid", IdA}, {"entities", json::array()}});
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->name, "caf\\xe9 \\xffok");
    EXPECT_TRUE(log.Contains("The name of the entity in '" + IdA +
                                 ".json' is not valid UTF-8; it is kept as 'caf\\xe9 "
                                 "\\xffok'",
                             LogCapture::Warning));

    // The same kind of bytes in a file fail the read itself, so the whole scene load fails and
    // names the entity file.
    TempDir::WriteFile(entityFile(IdB + ".json"), "{\"name\": \"caf\xE9\", \"uuid\": \"" + IdB + "\"}");
    writeScene({IdB + ".json"});
    EXPECT_FALSE(serializer.LoadScene("data/level.json").has_value());
    EXPECT_TRUE(log.Contains("Failed to load the scene 'data/level.json': in '" + IdB + ".json': ", LogCapture::Error));
    EXPECT_TRUE(log.Contains("ill-formed UTF-8 byte", LogCapture::Error));
}

TEST_F(SceneSerializerTest, MissingEntityFileIsSkippedAndTheOthersKeepTheirOrder)
{
    writeEntity(IdA, "First", json::array());
    writeEntity(IdC, "Third", json::array());
    writeScene({IdA + ".json", IdB + ".json", IdC + ".json"});
    LogCapture log;
    auto scene = serializer.LoadScene("data/level.json");
    ASSERT_TRUE(scene.has_value());
    EXPECT_EQ(treeOf(*scene), (std::vector<std::string>{"First", "Third"}));
    // A missing entity file is skipped with a warning, and the remaining roots keep their listed
    // order.
    EXPECT_TRUE(log.Contains("Skipped the entity file '" + IdB + ".json' listed in 'level.json': it cannot be opened",
                             LogCapture::Warning));
}

TEST_F(SceneSerializerTest, FilesThatAreNotRegularAreRefusedWithoutWaitingOnThem)
{
    // A FIFO would block a plain read until some writer came along.
    writeEntity(IdA, "First", json::array());
    fs::create_directories(root / "data/entities");
    // Creates a named pipe with owner read and write. Reading it plainly would block until some
    // writer appeared.
    ASSERT_EQ(::mkfifo(entityFile(IdB + ".json").c_str(), 0600), 0);
    // A folder where the entity file should be is refused the same way as the pipe.
    fs::create_directory(entityFile(IdC + ".json"));
    writeScene({IdA + ".json", IdB + ".json", IdC + ".json"});
    LogCapture log;
    auto scene = serializer.LoadScene("data/level.json");
    ASSERT_TRUE(scene.has_value());
    EXPECT_EQ(treeOf(*scene), (std::vector<std::string>{"First"}));
    for (const std::string& id : {IdB, IdC})
        EXPECT_TRUE(log.Contains("Skipped the entity file '" + id +
                                     ".json' listed in 'level.json': it is not a "
                                     "regular file",
                                 LogCapture::Error));

    fs::remove(root / "data/level.json");
    // The scene file itself is now a pipe. The load fails with a message instead of waiting.
    ASSERT_EQ(::mkfifo((root / "data/level.json").c_str(), 0600), 0);
    EXPECT_FALSE(serializer.LoadScene("data/level.json").has_value());
    EXPECT_TRUE(
        log.Contains("Failed to load the scene 'data/level.json': it is not a regular file", LogCapture::Error));
}

TEST_F(SceneSerializerTest, UnreadableScenesFailInsteadOfLoadingEmpty)
{
    struct Case {
        const char* what;
        std::string sceneText;
        std::string entityText;
        std::string logged;
    };
    // A valid scene listing only IdA.json, for the cases where the entity file is at fault.
    const std::string listsA = json({{"name", "L"}, {"uuid", SceneId}, {"entities", {IdA + ".json"}}}).dump();
    const std::vector<Case> cases = {
        {"missing file", "", "", "the file cannot be opened"},
        {"not JSON", "{\"name\": ", "", "parse error"},
        {"no uuid", R"({"name": "L", "entities": []})", "", "key 'uuid' not found"},
        {"uuid not text", R"({"name": "L", "uuid": 5})", "", "type must be string"},
        {"uuid not a UUID", R"({"name": "L", "uuid": "../evil"})", "", "is not a UUID"},
        {"entities not a list", json({{"name", "L"}, {"uuid", SceneId}, {"entities", "x.json"}}).dump(), "",
         "\"entities\" is not a list"},
        {"broken entity file", listsA, "[1, 2", "in '" + IdA + ".json': "},
        {"component without data", listsA,
         json({{"name", "E"}, {"uuid", IdA}, {"components", {{{"name", "Probe"}, {"uuid", IdB}}}}}).dump(),
         "key 'data' not found"},
        {"bad transform data", listsA,
         json({{"name", "E"}, {"uuid", IdA}, {"components", {{{"name", "Transform"}, {"uuid", IdB}, {"data", 3}}}}})
             .dump(),
         "in '" + IdA + ".json': "},
        // The file and the key at fault are named, so a user can mend the file.
        {"entity name not text", listsA, json({{"name", 5}, {"uuid", IdA}}).dump(),
         "in '" + IdA + ".json': [json.exception.type_error.302] type must be string, but is number for key 'name'"},
        {"transform without scale", listsA,
         json({{"name", "E"},
               {"uuid", IdA},
               {"components",
                {{{"name", "Probe"}, {"uuid", IdC}, {"data", json::object()}},
                 {{"name", "Transform"},
                  {"uuid", IdB},
                  {"data",
                   {{"pos", {{"x", 0}, {"y", 0}, {"z", 0}}}, {"rot", {{"x", 0}, {"y", 0}, {"z", 0}, {"w", 1}}}}}}}}})
             .dump(),
         "in '" + IdA +
             ".json': entry 1 ('Transform') of \"components\": [json.exception.type_error.302] type must be number, "
             "but is null for key 'scale/x'"},
        {"position beyond a float", listsA,
         json({{"name", "E"},
               {"uuid", IdA},
               {"components",
                {{{"name", "Transform"}, {"uuid", IdB}, {"data", {{"pos", {{"x", 1e300}, {"y", 0}, {"z", 0}}}}}}}}})
             .dump(),
         "number 1e+300 is out of range for key 'pos/x'"},
        {"component uuid not text", listsA,
         json({{"name", "E"}, {"uuid", IdA}, {"components", {{{"name", "Probe"}, {"uuid", 1}, {"data", 1}}}}}).dump(),
         "entry 0 ('Probe') of \"components\": [json.exception.type_error.302] type must be string, but is number "
         "for key 'uuid'"},
        // Copying a value this deep would overflow the stack; it is refused as it is read.
        {"component data nested too deep", listsA,
         "{\"name\": \"E\", \"uuid\": \"" + IdA + "\", \"components\": [{\"name\": \"Probe\", \"uuid\": \"" + IdB +
             "\", \"data\": " + std::string(300000, '[') + std::string(300000, ']') + "}]}",
         "in '" + IdA +
             ".json': [json.exception.parse_error.101] parse error: the document is nested deeper than 512 levels"},
    };
    // Each case starts from an emptied data folder. An empty scene text means no scene file is
    // written, and the same goes for the entity text.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        fs::remove_all(root / "data");
        if (!test.sceneText.empty())
            TempDir::WriteFile(root / "data/level.json", test.sceneText);
        if (!test.entityText.empty())
            TempDir::WriteFile(entityFile(IdA + ".json"), test.entityText);
        LogCapture log;
        // Every case must fail outright rather than return an empty scene. The log line names the
        // scene path and then the case's own reason.
        EXPECT_FALSE(serializer.LoadScene("data/level.json").has_value());
        EXPECT_TRUE(log.Contains("Failed to load the scene 'data/level.json'", LogCapture::Error));
        EXPECT_TRUE(log.Contains(test.logged, LogCapture::Error));
        // A refused load leaves the files as they were, for the user to mend.
        if (!test.sceneText.empty()) {
            EXPECT_EQ(TempDir::ReadFile(root / "data/level.json"), test.sceneText);
        }
        if (!test.entityText.empty()) {
            EXPECT_EQ(TempDir::ReadFile(entityFile(IdA + ".json")), test.entityText);
        }
    }
}

TEST_F(SceneSerializerTest, HeaderOnlyReadsNoEntityFile)
{
    TempDir::WriteFile(entityFile(IdA + ".json"), "not json at all");
    writeScene({IdA + ".json"});
    // With the second argument true, only the scene document is read, so the broken entity file
    // does not matter.
    auto header = serializer.LoadScene("data/level.json", true);
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->GetName(), "Level");
    EXPECT_EQ(header->GetUUID(), SceneId);
    EXPECT_TRUE(header->GetEntities().empty());
    // A full load of the same scene does read the entity file and fails on it.
    EXPECT_FALSE(serializer.LoadScene("data/level.json").has_value());
}

TEST_F(SceneSerializerTest, FailedWriteIsReportedWhileTheOtherFilesAreWritten)
{
    Scene scene("Level", SceneId);
    auto blocked = std::make_shared<Entity>("Blocked", IdA, false);
    scene.AddEntity(blocked);
    scene.AddEntity(std::make_shared<Entity>("Fine", IdB, false));
    // A folder where the entity's file belongs cannot be replaced by a file.
    fs::create_directories(entityFile(IdA + ".json"));

    LogCapture log;
    // The save reports failure because the folder blocks A's file, but it still writes Fine's file
    // and the scene file.
    EXPECT_FALSE(serializer.SaveScene("data/level.json", scene));
    EXPECT_TRUE(log.Contains("Failed to write", LogCapture::Error));
    EXPECT_TRUE(fs::is_regular_file(entityFile(IdB + ".json")));
    EXPECT_TRUE(fs::is_regular_file(root / "data/level.json"));
}

TEST(SceneSerializerSceneList, EachPathOnceInTheProjectFileAndHeadersInListOrder)
{
    TempDir temp;
    // A project built from a project-file path in a temporary folder. Its serializer adds paths to
    // that project file's scene list.
    Corvantis::Project::Project project(temp / "project.corvantis");
    const SceneSerializer& serializer = project.serializer;
    auto& scenes = project.projectFile->data.paths.scenes;

    const std::string first = SceneSerializer::GetScenePath(IdA);
    const std::string missing = SceneSerializer::GetScenePath(IdB);
    const std::string second = SceneSerializer::GetScenePath(IdC);
    Scene one("One", IdA);
    Scene two("Two", IdC);
    ASSERT_TRUE(serializer.SaveScene(first, one));
    ASSERT_TRUE(serializer.SaveScene(second, two));
    // Adding first again succeeds but does not duplicate it. A path with no file behind it is
    // accepted into the list.
    for (const std::string& path : {first, missing, second, first})
        EXPECT_TRUE(serializer.AddScenePath(path));
    EXPECT_EQ(scenes, (std::vector<std::string>{first, missing, second}));

    LogCapture log;
    // Unsafe and empty paths are refused, the list keeps its three entries, and the project still
    // reports only safe paths.
    EXPECT_FALSE(serializer.AddScenePath("../elsewhere.json"));
    EXPECT_FALSE(serializer.AddScenePath(""));
    EXPECT_EQ(scenes.size(), 3u);
    EXPECT_TRUE(project.HasSafePaths());

    // A copy of the project shares the list.
    Corvantis::Project::Project copy = project;
    std::vector<std::pair<std::string, std::string>> headers;
    // Headers come in list order and carry no entities. Going through the copy's serializer shows
    // that the copy sees the same list.
    for (Scene& header : copy.serializer.LoadSceneHeaders()) {
        headers.emplace_back(header.GetName(), header.GetUUID());
        EXPECT_TRUE(header.GetEntities().empty());
    }
    // The missing scene still takes its place in the order as an empty header, and its load
    // failure is logged.
    EXPECT_EQ(headers, (std::vector<std::pair<std::string, std::string>>{{"One", IdA}, {"", ""}, {"Two", IdC}}));
    EXPECT_TRUE(log.Contains("Failed to load the scene '" + missing + "'", LogCapture::Error));

    scenes.push_back(first);
    // The list now holds first twice, and RemoveScenePath removes both entries.
    serializer.RemoveScenePath(first);
    EXPECT_EQ(scenes, (std::vector<std::string>{missing, second}));
}

// The bundled sample opens as the run script opens it (project and scene
// "Main"), and its files are exactly what the editor writes: playing the scene
// (saving it, listing it, saving the project file) leaves every byte as it was.
TEST(SampleProject, OpensWithSceneMainAndPlayingRewritesNothing)
{
    const fs::path sample = fs::path(CORVANTIS_SOURCE_DIR) / "examples/sample";
    TempDir desktopData;
    // Desktop data goes to a temporary folder, so opening the project records nothing in the
    // user's real one.
    setenv("XDG_DATA_HOME", desktopData.Path().c_str(), 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    SettingsFolder settings;
    ASSERT_TRUE(Corvantis::Recents::Get().Load(nullptr));
    TempDir copy;
    // The project is opened from a copy, and the bytes expected at the end are read from the
    // untouched sample.
    fs::copy(sample, copy.Path(), fs::copy_options::recursive);
    const auto original = filesUnder(sample);

    Application& app = Application::Get();
    ASSERT_TRUE(app.OpenProject(copy / "project.corvantis"));
    const auto project = app.GetProject();
    ASSERT_NE(project, nullptr);

    const std::string uuid = SceneManager::FindSceneIdByName(copy / "data", "Main");
    const std::string path = SceneSerializer::GetScenePath(uuid);
    // The project file lists exactly the one scene whose path is built from Main's UUID.
    ASSERT_EQ(project->projectFile->data.paths.scenes, std::vector<std::string>{path});
    auto scene = project->serializer.LoadScene(path);
    ASSERT_TRUE(scene.has_value());
    EXPECT_EQ(scene->GetName(), "Main");
    EXPECT_EQ(treeOf(*scene),
              (std::vector<std::string>{"Level", "Level>Ground", "Level>Crates", "Level>Crates>Crate A",
                                        "Level>Crates>Crate B", "Level>Crates>Crate C", "Terrain", "Gem", "Player",
                                        "Player>Player Light", "Sun", "Walker", "Pickup Chime"}));
    // The sample's sound is found in the project folder and loaded.
    const auto& roots = scene->GetEntities();
    ASSERT_EQ(roots.back()->name, "Pickup Chime");
    const auto* chime = roots.back()->GetComponent<Corvantis::ECS::AudioPlayer>();
    ASSERT_NE(chime, nullptr);
    // A nonzero buffer means the sound was loaded. Otherwise the component's own problem text is
    // printed.
    EXPECT_NE(chime->buffer, 0u) << chime->GetProblem();
    // So is its animation driver, with both sequences.
    const auto* walker = roots[roots.size() - 2]->GetComponent<Corvantis::ECS::AnimationPlayer>();
    ASSERT_NE(walker, nullptr);
    ASSERT_NE(walker->driver, nullptr);
    EXPECT_EQ(walker->driver->sequences.size(), 2u);
    // The driver starts on the "walk" sequence.
    EXPECT_EQ(walker->driver->current, walker->driver->sequences.at("walk"));

    ASSERT_TRUE(project->serializer.AddScenePath(path));
    ASSERT_TRUE(project->serializer.SaveScene(path, *scene));
    ASSERT_TRUE(project->projectFile->Save());
    EXPECT_EQ(filesUnder(copy.Path()), original);
    // Clears the application's project so later tests start without it.
    app.SetProject(nullptr);
}

namespace {

// The pointer of every boolean, number and text in the document (a null has no
// other value of its kind).
void collectScalars(const json& value, const json::json_pointer& at, std::vector<json::json_pointer>& out)
{
    // Collects a JSON pointer to each boolean, number and string, recursing through objects by key
    // and arrays by index. For example, {"a": [true]} yields "/a/0".
    if (value.is_object()) {
        for (const auto& [key, item] : value.items())
            collectScalars(item, at / key, out);
    } else if (value.is_array()) {
        for (std::size_t index = 0; index < value.size(); ++index)
            collectScalars(value[index], at / index, out);
    } else if (!value.is_null()) {
        out.push_back(at);
    }
}

// Another value of the same kind: a boolean flipped, a number moved by one, UUID
// text another UUID (text that is not one leaves its entity, or the scene,
// unread), other text lengthened.
json otherValue(const json& value)
{
    if (value.is_boolean())
        return !value.get<bool>();
    // Unsigned is checked before signed because nlohmann reports unsigned values as integers too.
    // Adding one keeps each number's kind, so only the value changes.
    if (value.is_number_unsigned())
        return value.get<json::number_unsigned_t>() + 1;
    if (value.is_number_integer())
        return value.get<json::number_integer_t>() + 1;
    if (value.is_number_float())
        return value.get<json::number_float_t>() + 1.0;
    const auto& text = value.get_ref<const std::string&>();
    // A UUID is replaced by a fresh one, so the changed file still loads. Other text gets a
    // suffix.
    return Utils::IsUUID(text) ? Utils::GenerateUUID() : text + " changed";
}

std::string errorsOf(const LogCapture& log)
{
    std::string errors;
    // Each error-level message goes on its own indented line, to be appended to a failure report.
    for (const auto& line : log.Lines())
        if (line.level >= LogCapture::Error)
            errors += "\n  " + line.message;
    return errors;
}

} // namespace

// The form weighs every value a save writes. Each value of the files that saving
// the sample writes (its scene file and every entity file), changed in its file on
// its own, gives the scene read from the files, and then saved, another form;
// unless reading derives it again from the rest (a light's place from its
// transform, an inverse mass from the mass) or a save writes it as it always does
// (a document's type), and then the save writes the very bytes that saving the
// unchanged scene wrote. The entries of the "entities" lists stay as they are: each
// names the file its entity is read from, and a save names that file after the
// entity's UUID, so another entry would only name a file that is not there, and its
// entity would not be read at all.
TEST(SceneSerializerForm, ChangesWithAnyOneValueASaveWritesUnlessTheReadDerivesItAgain)
{
    const SampleProject sample;
    ASSERT_TRUE(sample.Ok());
    // SampleProject opens the sample in the application, and this serializer belongs to that open
    // project.
    const SceneSerializer& serializer = Application::Get().GetProject()->serializer;
    const std::string scenePath = SceneSerializer::GetScenePath(sample.MainScene()->GetUUID());
    const fs::path data = sample / "data";
    // Every save goes to an emptied folder, which then holds exactly what the save
    // wrote (and files made anew cost a fraction of files replaced).
    const auto save = [&](Scene& scene) {
        fs::remove_all(data);
        // Only the flag for whether files were written is returned.
        return serializer.SaveScene(scenePath, scene).written;
    };
    std::optional<Scene> unchanged = serializer.LoadScene(scenePath);
    ASSERT_TRUE(unchanged);
    // The stored form as read and the form after saving are both kept, and each check compares
    // against the matching one.
    const auto readForm = unchanged->GetStoredForm();
    ASSERT_TRUE(readForm);
    ASSERT_TRUE(save(*unchanged));
    const auto savedForm = unchanged->GetStoredForm();
    // A snapshot of every path under data. Folders appear with the text "<folder>" and are not
    // parsed.
    const auto saved = TempDir::Snapshot(data);

    // The changed files log what they lack; shown only with a failure.
    LogCapture log;
    // Read and saved with one value changed: the forms are the unchanged scene's
    // exactly when the save wrote the same bytes.
    const auto check = [&](const std::string& what) {
        log.Clear();
        std::optional<Scene> read = serializer.LoadScene(scenePath);
        if (!read) {
            ADD_FAILURE() << what << ": the scene could not be read:" << errorsOf(log);
            return;
        }
        const auto formRead = read->GetStoredForm();
        if (!save(*read)) {
            ADD_FAILURE() << what << ": the scene could not be saved:" << errorsOf(log);
            return;
        }
        const auto differences = TempDir::Differences(saved, TempDir::Snapshot(data));
        std::string written = differences.empty() ? " the same bytes" : " other bytes to";
        for (const std::string& path : differences)
            written += " " + path;
        const char* which = differences.empty() ? "another form" : "the unchanged scene's form";
        // The comparison must hold both ways: an equal form with different bytes fails, and so
        // does a different form with equal bytes.
        EXPECT_EQ(formRead == readForm, differences.empty())
            << what << ": " << which << " as read, yet its save wrote" << written;
        EXPECT_EQ(read->GetStoredForm() == savedForm, differences.empty())
            << what << ": " << which << " as saved, yet the save wrote" << written;
    };
    const json::json_pointer listEntries("/entities");
    std::size_t changedFiles = 0;
    // For each file, every scalar is changed in turn in a copy of the snapshot, one change per
    // check.
    for (const auto& [name, text] : saved) {
        if (text == "<folder>")
            continue;
        ++changedFiles;
        const json document = json::parse(text);
        std::vector<json::json_pointer> values;
        collectScalars(document, json::json_pointer(), values);
        for (const auto& at : values) {
            // Values inside the document's top-level "entities" list are left alone.
            if (at.parent_pointer() == listEntries)
                continue;
            json changed = document;
            changed[at] = otherValue(document[at]);
            auto withChange = saved;
            withChange[name] = changed.dump(4);
            // The data folder is rewritten from the snapshot with this one file changed.
            TempDir::Restore(data, withChange);
            check("data/" + name + " at " + at.to_string() + ", " + document[at].dump() + " changed to " +
                  changed[at].dump());
        }
    }
    // The scene file and one file per entity.
    EXPECT_EQ(changedFiles, 1 + treeOf(*unchanged).size());
}

namespace {

// What the error line of a failed load says after naming what failed.
std::string failureOf(const LogCapture& log)
{
    // Uses the first error line. The reason is the text after the last ".json': ", or else after
    // "entity: ", or else the whole line. For example, "…in 'X.json': parse error" gives "parse
    // error"; both markers are 8 characters long.
    for (const auto& line : log.Lines()) {
        if (line.level != LogCapture::Error)
            continue;
        const std::string& text = line.message;
        const auto file = text.rfind(".json': ");
        if (file != std::string::npos)
            return text.substr(file + 8);
        const auto entity = text.find("entity: ");
        return entity == std::string::npos ? text : text.substr(entity + 8);
    }
    return "";
}

std::string nestedArrays(std::size_t depth, const std::string& inner)
{
    // For example, depth 2 with "1" gives "[[1]]".
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

} // namespace

// Entity files are read through the fast reader, documents handed to LoadEntity
// as the library's values: the same text loads the same entity, with the same
// data given to its components, or fails with the same reason.
TEST_F(SceneSerializerTest, EntityFilesLoadAsTheLibraryReadsThem)
{
    const std::string head = R"({"name": "Probed", "uuid": ")" + IdA + R"(", "entities": [], "components": [)";
    const std::string probe = R"({"name": "Probe", "uuid": ")" + IdB + R"(", "data": )";
    // Builds an entity document with one Probe record whose data is the given text.
    const auto withData = [&](const std::string& data) { return head + probe + data + "}]}"; };
    const auto component = [&](const std::string& name, const std::string& data) {
        // The same document with a component of another name, so registered components read the
        // given data.
        return head + R"({"name": ")" + name + R"(", "uuid": ")" + IdB + R"(", "data": )" + data + "}]}";
    };
    const std::string transform = R"("rot": {"w": 1, "x": 0, "y": 0, "z": 0}, "scale": {"x": 1, "y": 1, "z": 1})";
    const std::string light = R"("attenuation": 2, "color": {"b": 0, "g": 0.5, "r": 1}, "intensity": 3)";
    const std::string body = R"("elasticity": 0.5, "gravity": -3, "inverseMass": 0.25, "mass": 4)";
    const std::string cells = R"("cellSize": {"x": 8, "y": 8}, "gridSize": {"x": 2, "y": 1})";
    const std::string slot = R"({"filePath": "", "settings": {"magFilter": 9729, "minFilter": 9729,
                                 "uvScale": {"x": 1, "y": 1}, "wrapS": 10497, "wrapT": 10497}})";
    // The document, "components", its record and "data" are four levels.
    const std::size_t dataDepth = Corvantis::JsonReader::MaxDepth - 3;
    struct Case {
        const char* what;
        std::string text;
        // What a load that must fail says, in part.
        const char* failure = nullptr;
    };
    // A failure text is given only where the file load must fail even though the library reads the
    // text. Other cases take their expectation from the library.
    const std::vector<Case> cases = {
        {"duplicate keys keep the last",
         R"({"name": "First", "name": "Last", "uuid": ")" + IdA + R"(", "components": [)" + probe +
             R"({"k": 1, "k": [2]}}], "entities": []})"},
        {"minus zero and big numbers",
         withData(R"({"z": -0, "nz": -0.0, "u": 18446744073709551615, "i": -9223372036854775808, "d": 1e300})")},
        {"an integer beyond 64 bits", withData(R"({"huge": 99999999999999999999})")},
        {"text after the document", withData(R"({"k": 1})") + " and then some"},
        {"data that is a list", withData(R"([1, "two", null, {"three": 3}])")},
        {"data that is a number", withData("5")},
        {"a record without data", head + R"({"name": "Probe", "uuid": ")" + IdB + R"("}]})"},
        {"a name that is a number", R"({"name": 5, "uuid": ")" + IdA + R"("})"},
        {"components that are not a list", head.substr(0, head.size() - 1) + "{}}"},
        {"a document that is a list", R"([{"name": "x"}])"},
        {"data as deep as allowed", withData(nestedArrays(dataDepth, "1"))},
        {"data as deep as allowed, empty", withData(nestedArrays(dataDepth, ""))},
        {"data one level too deep", withData(nestedArrays(dataDepth + 1, ""))},
        {"malformed text", withData(R"({"k": })")},
        {"a number out of range", withData(R"({"k": 1e400})")},
        {"a transform", component("Transform", R"({"pos": {"x": 1, "y": 2.5, "z": true}, )" + transform + "}")},
        {"a transform's member of the wrong type",
         component("Transform", R"({"pos": {"x": 1, "y": 2, "z": "3"}, )" + transform + "}"),
         "type must be number, but is string for key 'pos/z'"},
        {"a transform's missing member", component("Transform", R"({"pos": {"x": 1, "y": 2, "z": 3}})"),
         "type must be number, but is null for key 'rot/x'"},
        {"a transform whose data is a number", component("Transform", "5"),
         "cannot use operator[] with a string argument with number"},
        {"a light", component("Light2D", "{" + light + R"(, "pos": {"x": -1, "y": 4}, "radius": 7})")},
        {"a light's member of the wrong type",
         component("Light2D", "{" + light + R"(, "pos": {"x": -1, "y": 4}, "radius": "7"})"),
         "type must be number, but is string for key 'radius'"},
        {"a light's missing member", component("Light2D", "{" + light + R"(, "radius": 7})"),
         "type must be number, but is null for key 'pos/x'"},
        {"a light's colour that is a list", component("Light2D", R"({"attenuation": 2, "color": [1, 1, 1]})"),
         "cannot use operator[] with a string argument with array"},
        {"a light whose data is null", component("Light2D", "null"),
         "type must be number, but is null for key 'attenuation'"},
        {"a rigid body",
         component("Rigidbody 2D", "{" + body + R"(, "isStatic": true, "velocity": {"x": 1, "y": 2}})")},
        {"a rigid body's member of the wrong type",
         component("Rigidbody 2D", "{" + body + R"(, "isStatic": 1, "velocity": {"x": 1, "y": 2}})"),
         "type must be boolean, but is number"},
        {"a rigid body's missing member", component("Rigidbody 2D", "{" + body + R"(, "isStatic": false})"),
         "type must be number, but is null for key 'velocity/x'"},
        {"a box collider's member of the wrong type",
         component("Box Collider 2D", R"({"offset": {"x": 0, "y": 0}, "size": [1, 2]})"),
         "cannot use operator[] with a string argument with array"},
        {"a box collider's missing member", component("Box Collider 2D", R"({"size": {"x": 1, "y": 2}})"),
         "type must be number, but is null for key 'offset/x'"},
        {"a circle collider", component("Circle Collider 2D", R"({"offset": {"x": -1, "y": 2}, "radius": 3.5})")},
        {"a circle collider's number beyond a float",
         component("Circle Collider 2D", R"({"offset": {"x": 0, "y": 0}, "radius": 1e300})"),
         "number 1e+300 is out of range for key 'radius'"},
        {"a circle collider's missing member", component("Circle Collider 2D", R"({"radius": 1})"),
         "type must be number, but is null for key 'offset/x'"},
        {"a tilemap", component("Tilemap", "{" + cells + R"(, "tileIndices": [3, -1, 7]})")},
        {"a tilemap's size below zero",
         component("Tilemap", R"({"cellSize": {"x": 8, "y": 8}, "gridSize": {"x": -2, "y": 1}})"),
         "number -2 is out of range for key 'gridSize/x'"},
        {"a tilemap's index of the wrong type", component("Tilemap", "{" + cells + R"(, "tileIndices": [3, "a"]})"),
         "type must be number, but is string for key 'tileIndices/1'"},
        {"a tilemap's index beyond 32 bits", component("Tilemap", "{" + cells + R"(, "tileIndices": [3, 4294967296]})"),
         "number 4294967296 is out of range for key 'tileIndices/1'"},
        {"a tilemap's missing member", component("Tilemap", R"({"gridSize": {"x": 2, "y": 1}})"),
         "type must be number, but is null for key 'cellSize/x'"},
        {"a tilemap's tile set of the wrong type", component("Tilemap", "{" + cells + R"(, "tileSet": 4})"),
         "cannot use at() with number"},
        {"a model renderer's member of the wrong type", component("Model Renderer", R"({"file": 5})"),
         "type must be string, but is number"},
        {"a model renderer's missing member", component("Model Renderer", "{}"), "type must be string, but is null"},
        {"an audio player's member of the wrong type", component("Audio Player", R"({"audioFilePath": []})"),
         "type must be string, but is array"},
        {"an audio player's missing member", component("Audio Player", "{}"), "type must be string, but is null"},
        {"an animation player's member of the wrong type", component("Animation Player", R"({"driverPath": {}})"),
         "type must be string, but is object"},
        {"an animation player's missing member", component("Animation Player", "{}"),
         "type must be string, but is null"},
        {"a material renderer",
         component("Material Renderer",
                   R"({"materialPath": "assets/none.crvmat",
                                          "textures": {"normal": )" +
                       slot + "}}")},
        {"a material renderer's member of the wrong type", component("Material Renderer", R"({"materialPath": 3})"),
         "materialPath"},
        {"a material renderer's slot of the wrong type",
         component("Material Renderer", R"({"materialPath": "a.crvmat", "textures": {"normal": {"filePath": 1}}})"),
         "settings"},
        {"a material renderer without a material", component("Material Renderer", R"({"textures": 1})")},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // Written as a file, the text goes through the fast reader during a normal scene load.
        TempDir::WriteFile(entityFile(IdA + ".json"), test.text);
        writeScene({IdA + ".json"});
        LogCapture fromFile;
        auto loaded = serializer.LoadScene("data/level.json");
        const std::string fileFailure = failureOf(fromFile);
        if (test.failure != nullptr) {
            EXPECT_NE(fileFailure.find(test.failure), std::string::npos) << fileFailure;
        }

        std::optional<json> document;
        std::string expectedFailure;
        try {
            // The library's reading of the same text. If it throws, its message becomes the
            // failure the file load must also give.
            document = LibraryReading(test.text);
        } catch (const json::exception& error) {
            expectedFailure = error.what();
        }
        // Data nested one level past the allowed depth must fail from the file even when the
        // library reads it.
        if (document && test.text.find(std::string(dataDepth + 1, '[')) != std::string::npos)
            expectedFailure = "the document is nested deeper than 512 levels";
        if (!expectedFailure.empty()) {
            EXPECT_FALSE(loaded.has_value());
            EXPECT_NE(fileFailure.find(expectedFailure), std::string::npos) << fileFailure;
            continue;
        }
        LogCapture fromDocument;
        const auto entity = serializer.LoadEntity(*document);
        // Both loads must succeed or both fail. When both fail, the file load and the in-memory
        // load must give the same non-empty reason.
        ASSERT_EQ(loaded.has_value(), entity != nullptr) << fileFailure << failureOf(fromDocument);
        if (entity == nullptr) {
            EXPECT_EQ(fileFailure, failureOf(fromDocument));
            EXPECT_FALSE(fileFailure.empty());
            continue;
        }
        ASSERT_EQ(loaded->GetEntities().size(), 1u);
        Entity& fromText = *loaded->GetEntities().front();
        EXPECT_EQ(fromText.name, entity->name);
        EXPECT_EQ(fromText.uuid, entity->uuid);
        json expected;
        json actual;
        collectData(*entity, "", expected);
        collectData(fromText, "", actual);
        // The dump tells the kinds of numbers apart too.
        EXPECT_EQ(actual.dump(), expected.dump());
        // Both loads keep the same number of unusable component records.
        EXPECT_EQ(fromText.keptComponents.Size(), entity->keptComponents.Size());
    }
}
