/*
 * Checks SceneManager's rules on its scene list and its light lists, and the static
 * FindSceneIdByName that scans a folder of JSON scene files. Scenes are keyed by UUID and by name:
 * adding a scene never activates it, and SetActiveScene takes a UUID. Activating a scene fills
 * that scene's light list and empties the list of the scene that was active before. Most tests
 * build their own SceneManager. The last test uses the application's shared manager and removes
 * its two scenes at the end, so later tests start with that manager as they found it.
 */
#include "scene/SceneManager.h"
#include "app/Application.h"
#include "render/components/Light2D.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>

using Corvantis::ECS::Light2D;

namespace {
// Builds a scene from a name and a UUID, in that order. The UUID is what SetActiveScene and the
// duplicate checks below look for.
std::shared_ptr<Scene> sceneNamed(const std::string& name, const std::string& uuid)
{
    return std::make_shared<Scene>(name, uuid);
}

// Attaches a fresh Light2D through AddComponent, so the entity's duplicate rule applies. It
// returns the same pointer so the tests can compare it with what GetLights holds.
std::shared_ptr<Light2D> addLight(const std::shared_ptr<Entity>& entity)
{
    auto light = std::make_shared<Light2D>();
    entity->AddComponent(light);
    return light;
}
} // namespace

// Both the UUID and the name must be unused. The refusals are "a" again under another name,
// "Level" again under another UUID, a second empty name, and null, which leaves two scenes ("a"
// and "c").
TEST(SceneManager, RefusesDuplicateUuidsAndNames)
{
    SceneManager manager;
    EXPECT_TRUE(manager.AddScene(sceneNamed("Level", "a")));
    EXPECT_FALSE(manager.AddScene(sceneNamed("Other", "a")));
    EXPECT_FALSE(manager.AddScene(sceneNamed("Level", "b")));
    // An empty name is accepted as a name of its own, so the next unnamed scene is refused as a
    // duplicate of it.
    EXPECT_TRUE(manager.AddScene(sceneNamed("", "c")));
    EXPECT_FALSE(manager.AddScene(sceneNamed("", "d")));
    EXPECT_FALSE(manager.AddScene(nullptr));
    EXPECT_EQ(manager.GetScenes().size(), 2u);
    EXPECT_EQ(manager.GetActiveScene(), nullptr); // adding never activates
}

// What Stop does: remove the active scene and add a reloaded copy in its place.
TEST(SceneManager, RemovingTheActiveSceneEmptiesItAndFreesItsNameAndUuid)
{
    SceneManager manager;
    auto level = sceneNamed("Level", "a");
    manager.AddScene(level);
    manager.SetActiveScene("a");
    // Removal finds the scene by its UUID, not by object identity. A different Scene object
    // carrying "a" removes the stored one, and the active scene goes with it.
    manager.RemoveScene(sceneNamed("Another object", "a"));
    EXPECT_EQ(manager.GetActiveScene(), nullptr);
    EXPECT_TRUE(manager.GetScenes().empty());

    auto reloaded = sceneNamed("Level", "a");
    EXPECT_TRUE(manager.AddScene(reloaded));
    manager.SetActiveScene("a");
    EXPECT_EQ(manager.GetActiveScene(), reloaded);
    // An unknown UUID leaves the active scene as it was, rather than clearing it.
    manager.SetActiveScene("unknown");
    EXPECT_EQ(manager.GetActiveScene(), reloaded);
}

// Only the first Light2D of each root entity is gathered. A second light on the same root is not
// gathered, and neither is a light on a child under an unlit root. This leaves exactly one entry
// in scene A.
TEST(SceneManager, ActiveSceneIsLitByTheFirstLightOfEachRoot)
{
    auto sceneA = sceneNamed("A", "a");
    auto twoLights = std::make_shared<Entity>("Two lights", true);
    auto first = addLight(twoLights);
    twoLights->components.push_back(std::make_shared<Light2D>()); // a second one, past the duplicate check
    auto parent = std::make_shared<Entity>("Parent", true);
    auto child = std::make_shared<Entity>("Lit child", true);
    addLight(child);
    // AddChild is also handed the parent's own shared pointer, which the child keeps as its parent
    // link.
    parent->AddChild(parent, child);
    sceneA->AddEntity(twoLights);
    sceneA->AddEntity(parent);

    auto sceneB = sceneNamed("B", "b");
    auto lamp = std::make_shared<Entity>("Lamp", true);
    auto lampLight = addLight(lamp);
    sceneB->AddEntity(lamp);

    SceneManager manager;
    manager.AddScene(sceneA);
    manager.AddScene(sceneB);
    manager.SetActiveScene("a");
    EXPECT_EQ(sceneA->GetLights(), std::vector<std::shared_ptr<Light2D>>{first});

    // Activating the active scene again rebuilds its list instead of appending a second copy of
    // the same light.
    manager.SetActiveScene("a"); // again: still one entry per lit root
    EXPECT_EQ(sceneA->GetLights().size(), 1u);

    // Switching to B empties A's list and fills B's. Switching back reverses this, so only the
    // active scene ever holds lights.
    manager.SetActiveScene("b");
    EXPECT_TRUE(sceneA->GetLights().empty());
    EXPECT_EQ(sceneB->GetLights(), std::vector<std::shared_ptr<Light2D>>{lampLight});

    manager.SetActiveScene("a");
    EXPECT_EQ(sceneA->GetLights().size(), 1u);
    EXPECT_TRUE(sceneB->GetLights().empty());
}

TEST(SceneManager, LightOfARemovedRootLeavesTheActiveScene)
{
    auto scene = sceneNamed("Level", "a");
    auto lamp = std::make_shared<Entity>("Lamp", true);
    addLight(lamp);
    auto torch = std::make_shared<Entity>("Torch", true);
    auto torchLight = addLight(torch);
    scene->AddEntity(lamp);
    scene->AddEntity(torch);
    SceneManager manager;
    manager.AddScene(scene);
    manager.SetActiveScene("a");
    ASSERT_EQ(scene->GetLights().size(), 2u);

    // RemoveEntity takes the raw pointer. After the root leaves the scene and the test drops its
    // own reference, the lamp's light is no longer listed, while the torch's light stays.
    scene->RemoveEntity(lamp.get());
    lamp.reset();
    EXPECT_EQ(scene->GetLights(), std::vector<std::shared_ptr<Light2D>>{torchLight});
}

// Each test gets a fresh temporary folder, and write puts a file of the given name directly inside
// it.
class FindSceneIdByName : public testing::Test {
protected:
    void write(const std::string& file, const std::string& content) { TempDir::WriteFile(folder / file, content); }
    TempDir folder;
};

// The first match is taken in file-name order. Twenty files answer to "Level", so "scene-00" must
// win even though it was written last. The three "a-" entries sort earlier but give nothing: one
// has no uuid, one is not a .json file, and one is a folder. Matching is case-sensitive, and a
// missing folder also yields an empty answer.
TEST_F(FindSceneIdByName, AnswersWithTheFirstMatchInFileNameOrder)
{
    // Twenty matches made in reverse order, so the file system's listing order is
    // not the answer; files sorting before them cannot answer.
    for (int i = 19; i >= 0; --i) {
        // The numbers are padded to two digits so text order equals numeric order. For example, i
        // = 7 gives "07", and "scene-07" sorts before "scene-10".
        const std::string number = (i < 10 ? "0" : "") + std::to_string(i);
        // Each file has text after its JSON object, and the expected "00" shows that this does not
        // stop the file from answering.
        write("scene-" + number + ".json", R"({"name": "Level", "uuid": ")" + number + R"("} trailing text)");
    }
    write("a-no-uuid.json", R"({"name": "Level"})");
    write("a-level.txt", R"({"name": "Level", "uuid": "not json by extension"})");
    std::filesystem::create_directory(folder / "a-folder.json");

    EXPECT_EQ(SceneManager::FindSceneIdByName(folder.Path(), "Level"), "00");
    EXPECT_EQ(SceneManager::FindSceneIdByName(folder.Path(), "level"), "");
    EXPECT_EQ(SceneManager::FindSceneIdByName(folder.Path() / "missing", "Level"), "");
}

// A file that cannot be read is reported on standard output and the scan continues. Here a
// non-JSON file and a file whose name is a number both fail, and c.json still answers "found".
TEST_F(FindSceneIdByName, ReportsUnparsableFilesOnTheConsoleAndGoesOn)
{
    write("a \"quoted\".json", "this is not json");
    write("b.json", R"({"name": 7, "uuid": "wrong type"})");
    write("c.json", R"({"name": "Level", "uuid": "found"})");

    testing::internal::CaptureStdout();
    const std::string uuid = SceneManager::FindSceneIdByName(folder.Path(), "Level");
    const std::string console = testing::internal::GetCapturedStdout();

    EXPECT_EQ(uuid, "found");
    // The reported path is printed as JSON text, so the quote marks inside the file name appear
    // escaped with backslashes.
    const std::string quoted = "\"" + folder.Path().string() + "/a \\\"quoted\\\".json\"";
    EXPECT_NE(console.find("Failed to parse: " + quoted + " ([json.exception.parse_error"), std::string::npos)
        << console;
    EXPECT_NE(console.find("type must be string, but is number)\n"), std::string::npos) << console;
    // Exactly two newline-ended lines are printed, one per failed file. The matching file adds
    // nothing.
    EXPECT_EQ(std::count(console.begin(), console.end(), '\n'), 2);
}

// Start-up looks scenes up by name: a FIFO among the scene files would stop it.
TEST_F(FindSceneIdByName, FilesThatAreNotRegularAreSkippedWithoutWaiting)
{
    // The pipe sorts before b.json. If it were opened for reading, the lookup would wait for a
    // writer that never comes; instead it is skipped with a note on the console and b.json
    // answers.
    TempDir::MakeFifo(folder / "a-pipe.json");
    write("b.json", R"({"name": "Level", "uuid": "found"})");
    testing::internal::CaptureStdout();
    EXPECT_EQ(SceneManager::FindSceneIdByName(folder.Path(), "Level"), "found");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("a-pipe.json\" (it is not a regular file)"),
              std::string::npos);
}

// A component taken off its entity may live on (the inspector's loop, an undo
// step): it lights nothing from that moment, in no scene.
TEST(SceneManager, ALightTakenOffItsEntityLeavesEveryScenesListAtOnce)
{
    // The application's shared manager is used here. Taking the component off the entity clears it
    // from both scenes' lists, including scene "b", which is not active.
    auto& manager = Application::Get().sceneManager;
    auto lamp = std::make_shared<Entity>("Lamp", true);
    auto light = addLight(lamp);
    auto first = sceneNamed("First", "a");
    auto second = sceneNamed("Second", "b");
    first->AddEntity(lamp);
    second->AddEntity(lamp);
    ASSERT_TRUE(manager.AddScene(first));
    ASSERT_TRUE(manager.AddScene(second));
    manager.SetActiveScene("a");
    // Scene "b" is not active, so its light is added by hand to have the same light listed in two
    // scenes at once.
    second->AddLight(light);
    ASSERT_EQ(first->GetLights().size(), 1u);

    lamp->RemoveComponent(light.get());
    EXPECT_TRUE(first->GetLights().empty());
    EXPECT_TRUE(second->GetLights().empty());
    // A use count of one shows that no scene list, and no entity, still holds the light.
    EXPECT_EQ(light.use_count(), 1) << "only the test holds it";
    manager.RemoveScene(first);
    manager.RemoveScene(second);
}
