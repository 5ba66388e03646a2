#include "editor/ProjectScenes.h"
#include "app/Application.h"
#include "app/gui/GuiManager.h"
#include "app/gui/MsgBox.h"
#include "editor/AutoSave.h"
#include "editor/EditorUI.h"
#include "editor/NewSceneDialog.h"
#include "editor/OpenSceneDialog.h"
#include "editor/PlayControls.h"
#include "scene/Entity.h"
#include "scene/SceneManager.h"
#include "scene/SceneSerializer.h"
#include "scene/ecs/Transform.h"
#include "scene/project/Project.h"
#include "support/DrawnText.h"
#include "support/EditorWindow.h"
#include "support/FileIdentity.h"
#include "support/HandWrittenScenes.h"
#include "support/LogCapture.h"
#include "support/SampleProject.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Corvantis::GUI::AutoSave;
using Corvantis::GUI::OpenSceneDialog;
using Corvantis::GUI::PlayControls;
using Corvantis::GUI::ProjectScenes;

namespace {

using Files = std::map<std::string, std::string>;

const fs::path ShippedSample = fs::path(CORVANTIS_SOURCE_DIR) / "examples/sample";

std::string entityFile(const Entity& entity) { return "data/entities/" + entity.uuid + ".json"; }

std::string storedName(const fs::path& project, const Entity& entity)
{
    return nlohmann::json::parse(TempDir::ReadFile(project / entityFile(entity)))["name"];
}

// Opens the open project's scene of that name the way File > Open Scene does.
std::shared_ptr<Scene> openScene(const std::string& name)
{
    for (const OpenSceneDialog::Listed& listed : OpenSceneDialog::ReadList()) {
        if (listed.name != name)
            continue;
        const auto problem = OpenSceneDialog::Activate(listed);
        EXPECT_FALSE(problem) << *problem;
        return Application::Get().sceneManager.GetActiveScene();
    }
    ADD_FAILURE() << "the open project lists no scene " << name;
    return nullptr;
}

// The names of the scenes the open project lists, as Open Scene shows them.
std::set<std::string> listedScenes()
{
    std::set<std::string> names;
    for (const OpenSceneDialog::Listed& listed : OpenSceneDialog::ReadList())
        names.insert(listed.name);
    return names;
}

// File > New Scene: the new scene, active, given one entity "Lone".
std::shared_ptr<Scene> newSceneWithOneEntity(const std::string& name)
{
    EXPECT_EQ(Corvantis::GUI::NewSceneDialog::Create(name), std::nullopt);
    const std::shared_ptr<Scene> made = Application::Get().sceneManager.GetActiveScene();
    made->AddEntity(std::make_shared<Entity>("Lone", true));
    return made;
}

// The scene files the project file on disk lists.
std::vector<std::string> listedInFile(const fs::path& projectFile)
{
    return nlohmann::json::parse(TempDir::ReadFile(projectFile))["paths"]["scenes"].get<std::vector<std::string>>();
}

// Opens the open project's scene of that name, as newSceneWithOneEntity made it.
void expectItOpensWithItsEntity(const std::string& name)
{
    const std::shared_ptr<Scene> reopened = openScene(name);
    ASSERT_TRUE(reopened);
    ASSERT_EQ(reopened->GetEntities().size(), 1u);
    EXPECT_EQ(reopened->GetEntities().front()->name, "Lone");
}

// The names of the scenes the editor holds.
std::set<std::string> heldScenes()
{
    std::set<std::string> names;
    for (const auto& [uuid, scene] : Application::Get().sceneManager.GetScenes())
        names.insert(scene->GetName());
    return names;
}

// The bundled sample open (the first project) and a second copy of it, which has
// the same scene "Main" with the same UUID: nothing of one may end up in the other.
class ProjectScenesTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(first.Ok());
        fs::copy(ShippedSample, second.Path(), fs::copy_options::recursive);
    }
    void TearDown() override
    {
        app.playState = Stopped;
        app.editorMode = 0;
    }

    Application& app = Application::Get();
    SampleProject first;
    TempDir second;
    const Files shipped = TempDir::Snapshot(ShippedSample);
};

} // namespace

TEST_F(ProjectScenesTest, SwitchingProjectsKeepsEachOnesEditsInItsOwnFilesAndLetsItsScenesGo)
{
    const std::shared_ptr<Scene> firstMain = first.MainScene();
    const std::shared_ptr<Entity> firstLevel = firstMain->GetEntities().front();
    const std::string shippedName = firstLevel->name;
    firstLevel->name = "Edited in the first";
    app.editorUI->hierarchy.SelectByUUID(firstLevel->uuid);

    ASSERT_TRUE(app.OpenProject(second / "project.corvantis"));
    // The first project's edit is in its own file and nowhere else.
    const Files firstAfterLeaving = TempDir::Snapshot(first.Path());
    EXPECT_EQ(TempDir::Differences(shipped, firstAfterLeaving), std::set<std::string>{entityFile(*firstLevel)});
    EXPECT_EQ(storedName(first.Path(), *firstLevel), "Edited in the first");
    EXPECT_EQ(TempDir::Differences(shipped, TempDir::Snapshot(second.Path())), std::set<std::string>{});
    // None of its scenes is held: the editor starts the new project on an empty scene.
    EXPECT_EQ(heldScenes(), std::set<std::string>{"Default"});
    EXPECT_TRUE(app.sceneManager.GetActiveScene()->GetEntities().empty());
    EXPECT_TRUE(app.editorUI->hierarchy.selection.empty());
    EXPECT_FALSE(app.editorUI->details.GetTarget());

    // Open Scene lists and opens the second project's own scene.
    const std::shared_ptr<Scene> secondMain = openScene("Main");
    ASSERT_TRUE(secondMain);
    EXPECT_NE(secondMain, firstMain);
    const std::shared_ptr<Entity> secondLevel = secondMain->GetEntities().front();
    EXPECT_EQ(secondLevel->name, shippedName);
    secondLevel->name = "Edited in the second";

    // And back: each project holds its own edit, the first untouched meanwhile.
    ASSERT_TRUE(app.OpenProject(first / "project.corvantis"));
    EXPECT_EQ(TempDir::Differences(shipped, TempDir::Snapshot(second.Path())),
              std::set<std::string>{entityFile(*secondLevel)});
    EXPECT_EQ(storedName(second.Path(), *secondLevel), "Edited in the second");
    EXPECT_EQ(TempDir::Differences(firstAfterLeaving, TempDir::Snapshot(first.Path())), std::set<std::string>{});
    const std::shared_ptr<Scene> reopened = openScene("Main");
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->GetEntities().front()->name, "Edited in the first");
}

// While a scene is played no other project opens (Stop still has to read the scene
// back from this one), and closing the editor writes nothing: the files hold the
// scene as Play wrote it.
TEST_F(ProjectScenesTest, NothingIsStoredOrReplacedWhileAScenePlays)
{
    const std::shared_ptr<Scene> main = first.MainScene();
    PlayControls::Play();
    ASSERT_EQ(app.playState, Playing);
    main->GetEntities().front()->name = "Changed by the game";
    const Files asPlayed = TempDir::Snapshot(first.Path());

    for (const PlayState state : {Playing, Paused}) {
        app.playState = state;
        LogCapture log;
        EXPECT_FALSE(app.OpenProject(second / "project.corvantis")) << state;
        EXPECT_TRUE(log.Contains("while a scene is played", LogCapture::Error)) << state;
        EXPECT_EQ(app.GetProject()->root, first.Path()) << state;
        EXPECT_EQ(app.sceneManager.GetActiveScene(), main) << state;
        app.Shutdown();
        EXPECT_EQ(TempDir::Differences(asPlayed, TempDir::Snapshot(first.Path())), std::set<std::string>{}) << state;
    }
    EXPECT_EQ(TempDir::Differences(shipped, TempDir::Snapshot(second.Path())), std::set<std::string>{});
}

// A scene that cannot be written does not keep the other project from opening
// (the editor would be stuck in an unwritable project), but the user is told,
// since its changes are lost.
TEST_F(ProjectScenesTest, ASceneThatCannotBeWrittenIsReportedWhenLeavingTheProject)
{
    const std::shared_ptr<Scene> main = first.MainScene();
    auto* transform = main->GetEntities().front()->GetComponent<Corvantis::ECS::Transform>();
    ASSERT_NE(transform, nullptr);
    transform->position.x = std::numeric_limits<float>::quiet_NaN();

    LogCapture log;
    ASSERT_TRUE(app.OpenProject(second / "project.corvantis"));
    EXPECT_TRUE(log.Contains("Could not save the scene 'Main'", LogCapture::Error));
    const auto& dialogs = GuiManager::Get().dialogs;
    const auto box = std::find_if(dialogs.begin(), dialogs.end(),
                                  [](const auto& entry) { return entry.title == "Scenes not saved"; });
    ASSERT_NE(box, dialogs.end());
    const auto* message = dynamic_cast<const Corvantis::GUI::MsgBox*>(box->dialog.get());
    ASSERT_NE(message, nullptr);
    EXPECT_NE(message->message.find("\nMain\n"), std::string::npos) << message->message;
    EXPECT_EQ(TempDir::Differences(shipped, TempDir::Snapshot(first.Path())), std::set<std::string>{});
    EXPECT_EQ(app.GetProject()->root, second.Path());
}

// The editor has no Save command: what was edited since the last Play is stored
// when it closes, every scene it holds, so it is there when it starts again;
// closing while a scene plays leaves the files as Play wrote them.
TEST(ProjectScenesClosing, TheEditorsScenesAreStoredWhenItClosesUnlessOneIsPlayed)
{
    for (const bool playing : {false, true}) {
        SCOPED_TRACE(playing ? "closed while playing" : "closed while editing");
        Application& app = Application::Get();
        // As start-up: the empty scene first, then the project and its scene.
        app.CreateDefaultScene();
        SampleProject sample;
        ASSERT_TRUE(sample.Ok());
        EditorWindow window;
        ASSERT_TRUE(window.Ok());
        window.Frames(2);

        const std::shared_ptr<Entity> level = sample.MainScene()->GetEntities().front();
        level->name = "Renamed";
        level->SetPosition(glm::vec3(2.5f, -1.5f, 0.0f));
        // A second scene, not yet written anywhere.
        auto other = std::make_shared<Scene>("Second", "5d0c6f1e-8a42-4b9e-9f3c-2b7e1d4a6c90");
        other->AddEntity(std::make_shared<Entity>("Lone", true));
        ASSERT_TRUE(app.sceneManager.AddScene(other));
        if (playing) {
            PlayControls::Play();
            window.Frames(3);
            ASSERT_EQ(app.playState, Playing);
        }
        const Files before = TempDir::Snapshot(sample.Path());
        window.Quit();

        const Files after = TempDir::Snapshot(sample.Path());
        if (playing) {
            EXPECT_EQ(TempDir::Differences(before, after), std::set<std::string>{});
            continue;
        }
        // Started again: the project's scenes as they were when the editor closed.
        Application::ResetForTesting();
        ASSERT_TRUE(Application::Get().OpenProject(sample / "project.corvantis"));
        const std::shared_ptr<Scene> main = openScene("Main");
        ASSERT_TRUE(main);
        const std::shared_ptr<Entity> stored = main->GetEntities().front();
        EXPECT_EQ(stored->name, "Renamed");
        EXPECT_EQ(stored->GetPosition(), glm::vec3(2.5f, -1.5f, 0.0f));
        const std::shared_ptr<Scene> second = openScene("Second");
        ASSERT_TRUE(second);
        ASSERT_EQ(second->GetEntities().size(), 1u);
        EXPECT_EQ(second->GetEntities().front()->name, "Lone");
        // The empty scene the editor starts with is nothing of the project's.
        const auto listed = OpenSceneDialog::ReadList();
        EXPECT_EQ(listed.size(), 2u);
        Application::ResetForTesting();
    }
}

// Leaving a project stores its changed scenes, and storing a scene the project did
// not list yet adds it to the project file. Opening that project again (at once, or
// after another one) reads the file as it stands then, so no scene drops out of the
// list, neither now nor at the next store.
TEST_F(ProjectScenesTest, AProjectOpenedAgainListsTheScenesStoredWhenItWasLeft)
{
    const fs::path firstFile = first / "project.corvantis";
    for (const bool throughAnother : {false, true}) {
        const std::string name = throughAnother ? "Through another" : "Opened again";
        SCOPED_TRACE(name);
        const std::shared_ptr<Scene> made = newSceneWithOneEntity(name);
        const std::string madeFile = SceneSerializer::GetScenePath(made->GetUUID());

        if (throughAnother) {
            ASSERT_TRUE(app.OpenProject(second / "project.corvantis"));
        }
        ASSERT_TRUE(app.OpenProject(firstFile));
        EXPECT_TRUE(listedScenes().contains(name));
        EXPECT_TRUE(listedScenes().contains("Main"));

        // The next store writes the project file from the list it holds.
        const std::shared_ptr<Scene> main = openScene("Main");
        ASSERT_TRUE(main);
        main->GetEntities().front()->name = "Edited after " + name;
        ASSERT_TRUE(ProjectScenes::StoreAll(false));
        EXPECT_THAT(listedInFile(firstFile), testing::Contains(madeFile));
        expectItOpensWithItsEntity(name);
    }
}

// A scene written whose listing failed (the project file could not be replaced,
// at Play or at any other store) is no scene of the project yet: it counts as
// changed, so the next store lists it, and it is there after a restart.
TEST_F(ProjectScenesTest, ASceneWhoseListingFailedIsListedByTheNextStore)
{
    const fs::path projectFile = first / "project.corvantis";
    const std::string unlisted = TempDir::ReadFile(projectFile);
    for (const bool played : {false, true}) {
        const std::string name = played ? "Played" : "Fresh";
        SCOPED_TRACE(name);
        const std::shared_ptr<Scene> made = newSceneWithOneEntity(name);
        const std::string madeFile = SceneSerializer::GetScenePath(made->GetUUID());

        // A folder in the project file's place: the file cannot be replaced.
        fs::remove(projectFile);
        fs::create_directories(projectFile / "in the way");
        if (played) {
            PlayControls::Play();
            ASSERT_EQ(app.playState, Playing);
            PlayControls::Stop();
        } else {
            EXPECT_EQ(app.GetProject()->StoreScene(*made),
                      Corvantis::Project::Project::StoreOutcome::ProjectFileNotWritten);
        }
        fs::remove_all(projectFile);
        TempDir::WriteFile(projectFile, unlisted);

        ASSERT_TRUE(ProjectScenes::StoreAll(false));
        EXPECT_THAT(listedInFile(projectFile), testing::Contains(madeFile));
        // Started again: the project lists the scene and opens it as it was made.
        Application::ResetForTesting();
        ASSERT_TRUE(app.OpenProject(projectFile));
        expectItOpensWithItsEntity(name);
    }
}

// Files the editor was only opened and closed on stay as they are, byte for byte,
// however differently from the editor they were written: closing (and leaving the
// project for another) writes only scenes that changed. A scene that did change is
// stored, and the change is there at the next start.
TEST(ProjectScenesUntouched, ScenesNobodyChangedAreNotWrittenAgainWhenTheEditorClosesOrLeaves)
{
    for (const std::string how : {"closed", "left for another project", "closed after an edit"}) {
        SCOPED_TRACE(how);
        Application& app = Application::Get();
        app.CreateDefaultScene();
        SampleProject sample(HandWrittenScenes::WriteScenesByHand);
        ASSERT_TRUE(sample.Ok());
        const Files byHand = TempDir::Snapshot(sample.Path());
        EditorWindow window;
        ASSERT_TRUE(window.Ok());
        // Drawn: every component runs its per-frame work on the scene.
        window.Frames(3);

        if (how == "left for another project") {
            TempDir other;
            fs::copy(ShippedSample, other.Path(), fs::copy_options::recursive);
            ASSERT_TRUE(app.OpenProject(other / "project.corvantis"));
            window.Frames(1);
            EXPECT_EQ(TempDir::Differences(byHand, TempDir::Snapshot(sample.Path())), std::set<std::string>{});
            window.Quit();
            Application::ResetForTesting();
            continue;
        }
        const std::shared_ptr<Entity> sun = sample.MainScene()->GetEntities().at(4);
        ASSERT_EQ(sun->name, "Sun");
        if (how == "closed after an edit")
            sun->name = "Sunset";
        window.Quit();

        const Files after = TempDir::Snapshot(sample.Path());
        if (how == "closed") {
            EXPECT_EQ(TempDir::Differences(byHand, after), std::set<std::string>{});
            // Again, now that the project has its asset registry file: opening writes
            // nothing either.
            Application::ResetForTesting();
            ASSERT_TRUE(Application::Get().OpenProject(sample / "project.corvantis"));
            ASSERT_TRUE(openScene("Main"));
            EditorWindow again;
            ASSERT_TRUE(again.Ok());
            again.Frames(3);
            again.Quit();
            EXPECT_EQ(TempDir::Differences(byHand, TempDir::Snapshot(sample.Path())), std::set<std::string>{});
            Application::ResetForTesting();
            continue;
        }
        EXPECT_TRUE(TempDir::Differences(byHand, after).contains("data/entities/" + sun->uuid + ".json"));
        Application::ResetForTesting();
        ASSERT_TRUE(Application::Get().OpenProject(sample / "project.corvantis"));
        const std::shared_ptr<Scene> main = openScene("Main");
        ASSERT_TRUE(main);
        EXPECT_EQ(main->GetEntities().at(4)->name, "Sunset");
        Application::ResetForTesting();
    }
}

namespace {

// Adds to the sample's scene "Main" a root scaled by 3e38 whose child, at x = y =
// 3e38, holds a light: every number in the files is finite, but the light's place in
// the world, which it takes when read, is not.
void addALightBeyondTheWorld(const fs::path& project)
{
    const std::string parent = "0f0f0f0f-0000-4000-8000-00000000a001";
    const std::string child = "0f0f0f0f-0000-4000-8000-00000000a002";
    const auto vec3 = [](double x, double y, double z) { return nlohmann::json{{"x", x}, {"y", y}, {"z", z}}; };
    const auto transform = [&](nlohmann::json position, nlohmann::json scale, const char* uuid) {
        return nlohmann::json{
            {"data", {{"pos", position}, {"rot", {{"w", 0.0}, {"x", 0.0}, {"y", 0.0}, {"z", 0.0}}}, {"scale", scale}}},
            {"name", "Transform"},
            {"uuid", uuid}};
    };
    const nlohmann::json light{{"data",
                                {{"attenuation", 1.0},
                                 {"color", {{"b", 1.0}, {"g", 1.0}, {"r", 1.0}}},
                                 {"intensity", 1.0},
                                 {"pos", {{"x", 0.0}, {"y", 0.0}}},
                                 {"radius", 2.0}}},
                               {"name", "Light2D"},
                               {"uuid", "0f0f0f0f-0000-4000-8000-00000000a012"}};
    const auto entity = [](const char* name, const std::string& uuid, nlohmann::json components,
                           nlohmann::json children) {
        return nlohmann::json{{"components", components},
                              {"entities", children},
                              {"name", name},
                              {"type", "Corvantis::Entity"},
                              {"uuid", uuid}};
    };
    const fs::path entities = project / "data/entities";
    TempDir::WriteFile(entities / (parent + ".json"),
                       entity("Huge", parent,
                              {transform(vec3(0, 0, 0), vec3(3e38, 3e38, 1), "0f0f0f0f-0000-4000-8000-00000000a011")},
                              {child + ".json"})
                           .dump(4));
    TempDir::WriteFile(
        entities / (child + ".json"),
        entity("Far", child,
               {transform(vec3(3e38, 3e38, 0), vec3(1, 1, 1), "0f0f0f0f-0000-4000-8000-00000000a021"), light},
               nlohmann::json::array())
            .dump(4));
    for (const auto& file : fs::directory_iterator(project / "data")) {
        if (!file.is_regular_file())
            continue;
        auto scene = nlohmann::json::parse(TempDir::ReadFile(file.path()));
        scene["entities"].push_back(parent + ".json");
        TempDir::WriteFile(file.path(), scene.dump(4));
    }
}

} // namespace

// Whether a scene changed is decided by what was read and what the user did, not by
// what the editor derives from it: a scene whose light, read, stands beyond the
// largest number (a value no file can hold) is opened, drawn and closed, and not a
// file is written, nor is the scene reported as lost.
TEST(ProjectScenesUntouched, ASceneWhoseDerivedValuesOverflowIsNotStoredWhenNobodyChangedIt)
{
    Application& app = Application::Get();
    app.CreateDefaultScene();
    SampleProject sample(addALightBeyondTheWorld);
    ASSERT_TRUE(sample.Ok());
    const std::shared_ptr<Scene> main = sample.MainScene();
    ASSERT_EQ(main->GetEntities().back()->name, "Huge");
    const Files opened = TempDir::Snapshot(sample.Path());
    LogCapture log;
    EditorWindow window;
    ASSERT_TRUE(window.Ok());
    window.Frames(3);
    window.Quit();
    EXPECT_EQ(TempDir::Differences(opened, TempDir::Snapshot(sample.Path())), std::set<std::string>{});
    EXPECT_FALSE(log.Contains("could not be saved"));
    EXPECT_FALSE(log.Contains("Failed to save"));
    Application::ResetForTesting();
}

// Storing a scene after one edit writes only the edited entity's file: the files
// that would not change keep their identity, their other names (hard links) and
// their times, as build tools and version control see them, and every file keeps
// the permissions its user gave it, the one written again included.
TEST(ProjectScenesUntouched, OneEditWritesOnlyTheEditedEntitysFileAndEveryFileKeepsItsPermissions)
{
    Application& app = Application::Get();
    app.CreateDefaultScene();
    SampleProject sample;
    ASSERT_TRUE(sample.Ok());
    const std::vector<std::shared_ptr<Entity>>& roots = sample.MainScene()->GetEntities();
    const std::shared_ptr<Entity> sun = roots.at(4);
    const std::shared_ptr<Entity> untouched = roots.at(0);
    ASSERT_EQ(sun->name, "Sun");
    for (const Entity* entity : {sun.get(), untouched.get()})
        fs::permissions(sample / entityFile(*entity), fs::perms::owner_read | fs::perms::owner_write);
    TempDir elsewhere;
    fs::create_hard_link(sample / entityFile(*untouched), elsewhere / "kept-by-the-user.json");
    for (const auto& [file, identity] : FileIdentity::OfAll(sample.Path()))
        FileIdentity::Age(sample / file);
    auto before = FileIdentity::OfAll(sample.Path());

    sun->name = "Sunset";
    ASSERT_TRUE(ProjectScenes::StoreAll(false));

    auto after = FileIdentity::OfAll(sample.Path());
    const FileIdentity written = after.at(entityFile(*sun));
    EXPECT_NE(written.inode, before.at(entityFile(*sun)).inode);
    EXPECT_EQ(written.permissions, 0600u);
    EXPECT_EQ(storedName(sample.Path(), *sun), "Sunset");
    EXPECT_EQ(after.at(entityFile(*untouched)).permissions, 0600u);
    EXPECT_EQ(after.at(entityFile(*untouched)).links, 2u);
    after.erase(entityFile(*sun));
    before.erase(entityFile(*sun));
    EXPECT_EQ(after, before);
}

namespace {

// Makes the entity file of the sample's "Sun" (the fifth root of its scene "Main")
// a link to "data/linked/sun.json", of mode 600: an entity the user keeps under
// another name inside the project.
void linkTheSun(const fs::path& project)
{
    for (const auto& file : fs::directory_iterator(project / "data")) {
        if (!file.is_regular_file())
            continue;
        const nlohmann::json scene = nlohmann::json::parse(TempDir::ReadFile(file.path()));
        if (scene["name"] != "Main")
            continue;
        const fs::path entry = project / "data/entities" / scene["entities"].at(4).get<std::string>();
        const fs::path linked = project / "data/linked/sun.json";
        fs::create_directories(linked.parent_path());
        fs::rename(entry, linked);
        fs::permissions(linked, fs::perms::owner_read | fs::perms::owner_write);
        fs::create_symlink("../linked/sun.json", entry);
    }
}

// The files below the folder whose bytes (a link's followed) group or others may
// read, by relative path.
std::set<std::string> readableByOthers(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::error_code error;
        const fs::file_status status = fs::status(entry.path(), error);
        if (!error && !fs::is_directory(status) &&
            (status.permissions() & (fs::perms::group_read | fs::perms::others_read)) != fs::perms::none)
            names.insert(entry.path().lexically_relative(folder).string());
    }
    return names;
}

} // namespace

// An entity file that the user made a link to another file of the project stays
// that link while its entity is not edited: storing the scene writes neither the
// link nor the file it leads to. Once the entity is edited it gets a file of its
// own, with the permissions of the file the link led to, which is left as it was;
// no file of the project becomes readable by anyone who could not read it before.
TEST(ProjectScenesUntouched, AnEntityFileThatIsALinkStaysOneUntilItsEntityIsEditedAndStaysPrivate)
{
    Application& app = Application::Get();
    app.CreateDefaultScene();
    SampleProject sample(linkTheSun);
    ASSERT_TRUE(sample.Ok());
    const std::vector<std::shared_ptr<Entity>>& roots = sample.MainScene()->GetEntities();
    const std::shared_ptr<Entity> sun = roots.at(4);
    const std::shared_ptr<Entity> other = roots.at(0);
    ASSERT_EQ(sun->name, "Sun");
    const fs::path entry = sample / entityFile(*sun);
    const fs::path linked = sample / "data/linked/sun.json";
    ASSERT_TRUE(fs::is_symlink(entry));
    FileIdentity::Age(linked);
    const FileIdentity linkedBefore = FileIdentity::Of(linked);
    const std::string linkedText = TempDir::ReadFile(linked);
    const std::set<std::string> readableBefore = readableByOthers(sample.Path());

    // Another entity edited: the scene is stored, the Sun's file with the others.
    other->name = "Edited";
    ASSERT_TRUE(ProjectScenes::StoreAll(false));
    EXPECT_EQ(storedName(sample.Path(), *other), "Edited");
    EXPECT_TRUE(fs::is_symlink(entry));
    EXPECT_EQ(fs::read_symlink(entry), "../linked/sun.json");
    EXPECT_TRUE(FileIdentity::Of(linked) == linkedBefore);

    sun->name = "Sunset";
    ASSERT_TRUE(ProjectScenes::StoreAll(false));
    EXPECT_EQ(fs::symlink_status(entry).type(), fs::file_type::regular);
    EXPECT_EQ(FileIdentity::Of(entry).permissions, 0600u);
    EXPECT_EQ(storedName(sample.Path(), *sun), "Sunset");
    EXPECT_TRUE(FileIdentity::Of(linked) == linkedBefore);
    EXPECT_EQ(TempDir::ReadFile(linked), linkedText);
    std::set<std::string> newlyReadable;
    std::ranges::set_difference(readableByOthers(sample.Path()), readableBefore,
                                std::inserter(newlyReadable, newlyReadable.end()));
    EXPECT_EQ(newlyReadable, std::set<std::string>{});
}

// The autosave writes only what changed, as closing does: a quarter of an hour
// after a project written by hand was opened its files are as they were, though
// the notice tells that the autosave ran. An edit is stored by the next autosave.
TEST(ProjectScenesUntouched, AnAutosaveWritesTheActiveSceneOnlyOnceItChanged)
{
    Application& app = Application::Get();
    app.CreateDefaultScene();
    SampleProject sample(HandWrittenScenes::WriteScenesByHand);
    ASSERT_TRUE(sample.Ok());
    const Files byHand = TempDir::Snapshot(sample.Path());
    DrawnText notice(AutoSave::Title);
    EditorWindow window;
    ASSERT_TRUE(window.Ok());
    window.Frames(3);
    const auto autosave = [&] {
        const std::int64_t before = app.lastAutosave.time;
        // The interval counted: the next frame's countdown runs the autosave.
        app.timing.autosaveElapsed = app.timing.autosaveInterval;
        window.Frames(2);
        EXPECT_GT(app.lastAutosave.time, before);
        EXPECT_FALSE(app.lastAutosave.failed);
        const std::string time = app.lastAutosave.text.substr(0, app.lastAutosave.text.find('\n'));
        EXPECT_TRUE(notice.Contains("Autosaved: " + time)) << notice.Text();
    };

    autosave();
    EXPECT_EQ(TempDir::Differences(byHand, TempDir::Snapshot(sample.Path())), std::set<std::string>{});

    const std::shared_ptr<Entity> sun = sample.MainScene()->GetEntities().at(4);
    ASSERT_EQ(sun->name, "Sun");
    sun->name = "Sunset";
    autosave();
    EXPECT_TRUE(TempDir::Differences(byHand, TempDir::Snapshot(sample.Path())).contains(entityFile(*sun)));
    EXPECT_EQ(storedName(sample.Path(), *sun), "Sunset");
    window.Quit();
    Application::ResetForTesting();
}
