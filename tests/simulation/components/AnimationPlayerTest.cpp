/*
 * Drives the Animation Player component through serialization and a headless ImGui inspector. The
 * component holds a driver pointer, the driver's path and a problem text. LoadDriver, Deserialize
 * and the inspector's create and load actions all set these, while TakeDriver hands the driver
 * away but keeps the path. The fixture redraws a fixed-size Inspector window every frame. Clicks
 * and typed text are fed through ImGuiHeadless, and each frame after an input lets the component
 * react before the test checks its state, the file on disk or the drawn text.
 */
#include "simulation/components/AnimationPlayer.h"
#include "app/Utils.h"
#include "app/gui/FileDialog.h"
#include "app/gui/Icons.h"
#include "app/gui/Window.h"
#include "scene/Entity.h"
#include "scene/ecs/ComponentRegistry.h"
#include "support/DrawnText.h"
#include "support/FileDialogInput.h"
#include "support/ImGuiHeadless.h"
#include "support/LogCapture.h"
#include "support/ProjectFolder.h"
#include "support/TempDir.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace fs = std::filesystem;
using Corvantis::Animation::AnimationDriver;
using Corvantis::ECS::AnimationPlayer;
using Corvantis::GUI::Window;
using nlohmann::json;

namespace {

// The button labels include their icon glyph prefixes, because items are looked up by their full
// ImGui label.
const std::string InspectorTitle = "Inspector";
const std::string CreateButton = ICON_CI_ADD " Create Animation Driver";
const std::string LoadButton = ICON_CI_FOLDER_OPENED " Load Driver";

class AnimationPlayerTest : public testing::Test {
protected:
    // A driver file with one sequence.
    fs::path writeDriver(const std::string& name)
    {
        // This saves a driver file under the project's assets folder with a fresh uuid and returns
        // its absolute path.
        const fs::path path = project / ("assets/" + name + ".animdvr");
        AnimationDriver driver(path, name);
        driver.data.uuid = Utils::GenerateUUID();
        EXPECT_TRUE(driver.Save());
        return path;
    }

    // One more frame is drawn after the click, so whatever the click opened or changed has been
    // handled before the test checks.
    void click(const std::string& window, const std::string& label)
    {
        ASSERT_TRUE(gui.ClickItem(window, label, draw)) << label;
        gui.Frame(draw);
    }

    ProjectFolder project;
    Entity entity{"Hero", Utils::GenerateUUID(), false};
    AnimationPlayer player;
    ImGuiHeadless gui;
    DrawnText drawn{InspectorTitle};
    // A fixed position and size keep the inspector's items at stable screen places, so the mouse
    // can hit them. The component draws against the fixture's entity.
    std::function<void()> draw = [this] {
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(600.0f, 400.0f));
        if (Window::BeginWindow(InspectorTitle, nullptr))
            player.DrawInspector(&entity);
        Window::EndWindow(InspectorTitle);
    };
};

} // namespace

TEST_F(AnimationPlayerTest, IsRegisteredWithItsNameCategoryAndDescription)
{
    // The component is created through the registry by its display name, which proves that it is
    // registered under that name.
    auto component = Corvantis::ECS::ComponentRegistry::Get().Create("Animation Player", Utils::GenerateUUID());
    ASSERT_NE(dynamic_cast<AnimationPlayer*>(component.get()), nullptr);
    const std::vector<std::string_view> categories(component->categories.begin(), component->categories.end());
    EXPECT_EQ(categories, std::vector<std::string_view>{"Animation"});
    EXPECT_EQ(component->description, "Animation Player Component\nAllows 2D animation sequencing and playing");
    EXPECT_TRUE(component->removable);
    EXPECT_FALSE(component->allowMultiple);
}

TEST_F(AnimationPlayerTest, DriverPathRoundTripsRelativeToTheProjectAndTheDriverIsReadBack)
{
    // With no driver, the stored path is the empty string. Reading it back yields no driver and
    // logs nothing.
    EXPECT_EQ(player.Serialize(&entity), (json{{"driverPath", ""}}));
    LogCapture log;
    player.Deserialize({{"driverPath", ""}}, &entity);
    EXPECT_EQ(player.driver, nullptr);
    EXPECT_TRUE(log.Lines().empty()) << "a component without a driver file is no failure";

    writeDriver("hero");
    // The stored path is relative to the project. It is resolved to an absolute driverPath on load
    // and written relative again.
    player.Deserialize({{"driverPath", "assets/hero.animdvr"}}, &entity);
    ASSERT_NE(player.driver, nullptr);
    EXPECT_EQ(player.driver->data.name, "hero");
    EXPECT_EQ(player.driverPath, project / "assets/hero.animdvr");
    EXPECT_EQ(player.Serialize(&entity), (json{{"driverPath", "assets/hero.animdvr"}}));

    // After the hand-over the component still names its file.
    const auto taken = player.TakeDriver();
    EXPECT_NE(taken, nullptr);
    EXPECT_EQ(player.driver, nullptr);
    EXPECT_EQ(player.TakeDriver(), nullptr);
    EXPECT_EQ(player.Serialize(&entity), (json{{"driverPath", "assets/hero.animdvr"}}));
}

TEST_F(AnimationPlayerTest, UnreadableDriverFileLeavesNoDriverButKeepsThePath)
{
    TempDir::WriteFile(project / "assets/broken.animdvr", "{\"name\": ");
    // A missing file and unparsable text both log an error and throw nothing, and the stored path
    // is kept so the data is saved back unchanged.
    for (const std::string stored : {"assets/missing.animdvr", "assets/broken.animdvr"}) {
        SCOPED_TRACE(stored);
        LogCapture log;
        EXPECT_NO_THROW(player.Deserialize({{"driverPath", stored}}, &entity));
        EXPECT_EQ(player.driver, nullptr);
        EXPECT_FALSE(log.Lines().empty());
        EXPECT_EQ(player.Serialize(&entity), (json{{"driverPath", stored}}));
    }
    LogCapture log;
    player.Deserialize({{"driverPath", "assets/missing.animdvr"}}, &entity);
    EXPECT_TRUE(log.Contains("Failed to open the driver file: " + (project / "assets/missing.animdvr").string(),
                             spdlog::level::err));

    // Component data that names no path as text is malformed data.
    EXPECT_THROW(player.Deserialize(json::object(), &entity), json::type_error);
    EXPECT_THROW(player.Deserialize({{"driverPath", 3}}, &entity), json::type_error);
}

TEST_F(AnimationPlayerTest, BrokenDriverFileLeavesTheLoadedOneInPlace)
{
    const fs::path hero = writeDriver("hero");
    ASSERT_TRUE(player.LoadDriver(hero));
    const AnimationDriver* loaded = player.driver.get();

    // A JSON array is valid JSON but not a driver. Loading it fails, sets problem, and leaves the
    // previous driver object and path in place.
    TempDir::WriteFile(project / "assets/broken.animdvr", "[]");
    LogCapture log;
    EXPECT_FALSE(player.LoadDriver(project / "assets/broken.animdvr"));
    EXPECT_EQ(player.driver.get(), loaded);
    EXPECT_EQ(player.driverPath, hero);
    EXPECT_FALSE(player.problem.empty());
    EXPECT_FALSE(log.Lines().empty());
}

TEST_F(AnimationPlayerTest, InspectorCreatesADriverFileWithTheTypedNameAtTheChosenLocation)
{
    // Two frames are drawn before anything is looked up, so the window and its items exist to be
    // found.
    gui.Frames(2, draw);
    EXPECT_TRUE(drawn.Contains("Animation Player"));
    EXPECT_TRUE(drawn.Contains("Using driver: "));
    EXPECT_TRUE(gui.FindItem(InspectorTitle, LoadButton));

    // In the frame the create button is pressed, the rest is not drawn.
    const ImVec2 button = gui.FindItem(InspectorTitle, CreateButton)->GetCenter();
    gui.MoveMouse(button.x, button.y);
    gui.Frame(draw);
    gui.MouseButton(0, true);
    gui.Frame(draw);
    gui.MouseButton(0, false);
    gui.Frame(draw);
    EXPECT_FALSE(drawn.Contains("Using driver: "));
    EXPECT_TRUE(player.createDriverPopupOpen);
    gui.Frame(draw);

    // Create before a location is chosen writes nothing.
    click(AnimationPlayer::CreatePopupId, "Create");
    EXPECT_EQ(player.problem, "Location is invalid");
    EXPECT_EQ(player.driver, nullptr);

    // The input's label is hidden behind ##. Ctrl+A selects any existing text so the typed name
    // replaces it.
    click(AnimationPlayer::CreatePopupId, "##Driver Name 1");
    gui.Key(GLFW_KEY_LEFT_CONTROL, true);
    gui.PressKey(GLFW_KEY_A, draw);
    gui.Key(GLFW_KEY_LEFT_CONTROL, false);
    gui.TypeText("Hero Moves");
    gui.Frame(draw);
    click(AnimationPlayer::CreatePopupId, ICON_CI_FOLDER_OPENED " Choose location");
    ASSERT_TRUE(Corvantis::GUI::FileDialog::Get().IsOpened(AnimationPlayer::LocationDialogKey));
    // The typed file name resolves against the project root, and the .animdvr extension is added.
    TypeFileName(gui, "hero", draw);
    EXPECT_EQ(player.newDriverPath, project / "hero.animdvr");

    click(AnimationPlayer::CreatePopupId, "Create");
    ASSERT_NE(player.driver, nullptr);
    EXPECT_FALSE(player.createDriverPopupOpen);
    EXPECT_EQ(player.driverPath, project / "hero.animdvr");
    // The new file holds the typed name, a fresh uuid, an empty sequence map and no current
    // sequence.
    const json written = json::parse(TempDir::ReadFile(project / "hero.animdvr"));
    EXPECT_EQ(written["name"], "Hero Moves");
    EXPECT_TRUE(Utils::IsUUID(written["uuid"].get<std::string>()));
    EXPECT_EQ(written["sequences"], json::object());
    EXPECT_EQ(written["currentSequence"], "");
    // newDriverName is shared by all instances, so it must be cleared after a successful create.
    EXPECT_EQ(AnimationPlayer::newDriverName, "") << "the next popup starts empty";

    // While it holds a driver, the InspectorTitle shows only its name line.
    gui.Frames(2, draw);
    EXPECT_FALSE(gui.FindItem(InspectorTitle, CreateButton));
    EXPECT_FALSE(drawn.Contains("Using driver"));
}

TEST_F(AnimationPlayerTest, CreateNeverWritesOverTheFileOfAHandedOverDriver)
{
    // After the driver is handed away, driverPath still names the hero file. Create must not reuse
    // that path as its location.
    const fs::path hero = writeDriver("hero");
    ASSERT_TRUE(player.LoadDriver(hero));
    const std::string before = TempDir::ReadFile(hero);
    player.TakeDriver();

    gui.Frames(2, draw);
    EXPECT_TRUE(drawn.Contains("Using driver: assets/hero.animdvr"));
    click(InspectorTitle, CreateButton);
    gui.Frame(draw);
    click(AnimationPlayer::CreatePopupId, "Create");
    EXPECT_EQ(player.problem, "Location is invalid");
    EXPECT_EQ(player.driver, nullptr);
    EXPECT_EQ(TempDir::ReadFile(hero), before);

    // Cancel closes the popup and clears the problem text that the failed create left behind.
    click(AnimationPlayer::CreatePopupId, "Cancel");
    EXPECT_FALSE(player.createDriverPopupOpen);
    EXPECT_TRUE(player.problem.empty());
}

TEST_F(AnimationPlayerTest, InspectorLoadsAChosenDriverAndReportsABrokenOne)
{
    writeDriver("hero");
    // An empty object fails to load as a driver. The failure is shown in the inspector, and no
    // driver is attached.
    TempDir::WriteFile(project / "assets/broken.animdvr", "{}");
    gui.Frames(2, draw);
    click(InspectorTitle, LoadButton);
    TypeFileName(gui, "assets/broken.animdvr", draw);
    EXPECT_EQ(player.driver, nullptr);
    gui.Frames(2, draw);
    EXPECT_TRUE(drawn.Contains("could not be loaded")) << drawn.Text();

    click(InspectorTitle, LoadButton);
    // Loading a good driver afterwards attaches it and clears the problem text from the failed
    // load.
    TypeFileName(gui, "assets/hero.animdvr", draw);
    ASSERT_NE(player.driver, nullptr);
    EXPECT_EQ(player.driverPath, project / "assets/hero.animdvr");
    EXPECT_TRUE(player.problem.empty());
}
