/*
 * Tests of the project browser window, driven through a headless ImGui that draws the editor's
 * whole GUI each frame and turns synthetic clicks, drags and typing into input. Each test writes
 * files into a project folder and runs a few frames so the browser lists them. It then acts on
 * tiles, menus and dialogs, and checks the browser's entries and listed indices, the files on
 * disk, and the paths the browser tried to hand to the desktop. Tiles are found by their label in
 * the last drawn frame, so a frame has to run after any change before a tile can be located or
 * clicked. The fixture points the desktop data folder at a temporary directory and replaces the
 * external opener with a recorder, so no real program or trash is touched.
 */
#include "editor/ProjectBrowser.h"
#include "app/Application.h"
#include "app/gui/FileDialog.h"
#include "app/gui/GuiManager.h"
#include "app/gui/ProjectBrowserFilePayload.h"
#include "editor/EditorUI.h"
#include "render/material/Material.h"
#include "scene/Entity.h"
#include "scene/SceneManager.h"
#include "scene/SceneSerializer.h"
#include "scene/assets/Registry.h"
#include "scene/ecs/ComponentRegistry.h"
#include "scene/project/Project.h"
#include "support/DrawnText.h"
#include "support/FileDialogInput.h"
#include "support/FreshProcess.h"
#include "support/GlContext.h"
#include "support/ImGuiHeadless.h"
#include "support/LogCapture.h"
#include "support/ProjectFolder.h"
#include "support/SampleProject.h"
#include "support/TempDir.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Corvantis::GUI::BrowseRoot;
using Corvantis::GUI::DirectoryEntry;
using Corvantis::GUI::FileKind;
using Corvantis::GUI::ProjectBrowser;
using Corvantis::GUI::ProjectBrowserFilePayload;
using Corvantis::Project::Assets::Registry;

namespace {

// The window title, which ImGui uses as the window's name, so it is the first argument of every
// item and window lookup below.
const std::string Browser = ProjectBrowser::Title;

// The window manager's own browser, drawn with every dialog the way the editor
// draws it; the desktop's trash lives in a temporary folder.
class ProjectBrowserTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The last argument 1 replaces any value already in the environment, so the Delete tests
        // find Trash/files and Trash/info below desktopData.
        setenv("XDG_DATA_HOME", desktopData.Path().c_str(), 1);
        GuiManager& manager = GuiManager::Get();
        // With the welcome screen and log closed, they draw nothing that could lie over the
        // browser where a click lands.
        manager.welcomeScreen.open = false;
        manager.log.open = false;
        // Each path the browser would pass to the desktop is appended to opened, which tests
        // compare; no outside program starts.
        browser.openExternally = [this](const std::string& path) { opened.push_back(path); };
    }

    // Creates every missing parent folder first, so one call can place a file deep in a tree; the
    // default content is one byte, so the file is never empty.
    static void write(const fs::path& file, const std::string& content = "x")
    {
        fs::create_directories(file.parent_path());
        TempDir::WriteFile(file, content);
    }

    // The names listed, in order, after the filter and the shown roots.
    std::vector<std::string> listedNames()
    {
        std::vector<std::string> names;
        // Listed() yields indices into entries in display order, so comparing this vector checks
        // both the filter and the sort.
        for (std::size_t index : browser.Listed())
            names.push_back(browser.entries[index].name);
        return names;
    }

    const DirectoryEntry* entryNamed(const std::string& name) const
    {
        // Returns the first match, so when the same name is in two roots the one earlier in
        // entries is returned; nullptr if none.
        for (const DirectoryEntry& entry : browser.entries)
            if (entry.name == name)
                return &entry;
        return nullptr;
    }

    // The tile of a file in the last frame.
    ImRect tile(const std::string& name)
    {
        // Looks in the last drawn frame only; a missing tile records a failure and falls back to
        // ImRect(), whose centre is (0, 0).
        const auto found = gui.FindItem(Browser, name);
        EXPECT_TRUE(found) << "no tile " << name;
        return found.value_or(ImRect());
    }

    void doubleClick(const std::string& name)
    {
        // Lets the double-click interval pass first, so an earlier click in the test cannot pair
        // with this one's first click.
        gui.WaitOutDoubleClick(frame);
        const ImVec2 centre = tile(name).GetCenter();
        gui.DoubleClick(centre.x, centre.y, frame);
        // Two frames let the browser act on the double click and draw the resulting listing before
        // the test reads it.
        gui.Frames(2, frame);
    }

    // The innermost popup or menu shown.
    static std::string topPopup()
    {
        const auto& stack = GImGui->OpenPopupStack;
        // The back of the open-popup stack is the most recently opened popup, i.e. the deepest
        // sub-menu; an empty name makes the following ClickItem fail.
        return stack.empty() || stack.back().Window == nullptr ? std::string() : stack.back().Window->Name;
    }

    // Right-clicks the tile and picks the item of its menu (a path through
    // sub-menus, such as {"Create New", "Material"}).
    void contextMenu(const std::string& name, const std::vector<std::string>& path)
    {
        const ImVec2 centre = tile(name).GetCenter();
        // The menu only appears on the frame after the right click, hence the extra frame before
        // the first item is looked for.
        gui.Click(centre.x, centre.y, frame, ImGuiMouseButton_Right);
        gui.Frame(frame);
        for (const std::string& item : path) {
            // Each item click opens the next sub-menu, so a frame runs after it before the next
            // level is searched; ASSERT here leaves only this helper.
            ASSERT_TRUE(gui.ClickItem(topPopup(), item, frame)) << "no menu item " << item;
            gui.Frame(frame);
        }
        // These frames let the chosen action run and any dialog it opens be drawn.
        gui.Frames(2, frame);
    }

    bool answer(const std::string& box, const std::string& button)
    {
        // Returns whether the button was found, so callers can ASSERT; the two frames that follow
        // let the answer take effect.
        const bool clicked = gui.ClickItem(box, button, frame);
        gui.Frames(2, frame);
        return clicked;
    }

    TempDir desktopData;
    // The display is 1280 by 800, so the browser's 1200 by 700 window fits wholly inside it.
    ImGuiHeadless gui{1280.0f, 800.0f};
    // Tests set flags such as showAssets, viewMode and browseMode directly on this object and read
    // its entries back.
    ProjectBrowser& browser = GuiManager::Get().projectBrowser;
    std::vector<std::string> opened;
    // The browser fills most of the screen, so that every tile of a test is in view.
    std::function<void()> frame = [] {
        // The window only exists after its first draw, so from the second frame on it is pinned to
        // the same place and size every frame.
        if (ImGui::FindWindowByName(Browser.c_str()) != nullptr) {
            ImGui::SetWindowPos(Browser.c_str(), ImVec2(0.0f, 0.0f));
            ImGui::SetWindowSize(Browser.c_str(), ImVec2(1200.0f, 700.0f));
        }
        GuiManager::Get().Draw();
    };
};

// A project of its own in a fresh folder.
class ProjectBrowserInProject : public ProjectBrowserTest {
protected:
    // Paths inside the project are built with the / operator.
    ProjectFolder project;
};

} // namespace

TEST_F(ProjectBrowserInProject, TilesAndTableListTheContentFoldersSortedByName)
{
    write(project / "assets/a.png");
    write(project / "data/a.png");
    write(project / "src/Zeta.txt");
    write(project / "assets/alpha.txt");
    fs::create_directories(project / "assets/sprites");
    // The project file lies at the project root, outside the assets, data and src roots, so the
    // default mode does not list it.
    write(project / "project.corvantis");
    DrawnText text(Browser);
    // Three frames give the browser time to load its roots and draw every tile.
    gui.Frames(3, frame);

    // Byte order: upper case first; one name in two roots keeps the root order.
    EXPECT_EQ(listedNames(), (std::vector<std::string>{"Zeta.txt", "a.png", "a.png", "alpha.txt", "sprites"}));
    // Entries are in listed order here, so indices 1 and 2 are the two a.png files, the assets one
    // ahead of the data one.
    EXPECT_EQ(browser.entries[1].root, BrowseRoot::Assets);
    EXPECT_EQ(browser.entries[2].root, BrowseRoot::Data);
    // Both copies are drawn with the same label, so the lookup finds two items.
    EXPECT_EQ(gui.FindItems(Browser, "a.png").size(), 2u);
    for (const char* name : {"Zeta.txt", "alpha.txt", "sprites"})
        EXPECT_TRUE(gui.FindItem(Browser, name)) << name;

    // viewMode 1 is the table: each entry is one "##row" item and names are drawn as plain text,
    // so the tile lookup for alpha.txt fails while DrawnText still sees it.
    browser.viewMode = 1;
    gui.Frames(2, frame);
    EXPECT_EQ(gui.FindItems(Browser, "##row").size(), 5u);
    EXPECT_FALSE(gui.FindItem(Browser, "alpha.txt"));
    for (const char* shown : {"Name", "Type", "Zeta.txt", "alpha.txt", "sprites", "Image", "Text", "Folder"})
        EXPECT_TRUE(text.Contains(shown)) << shown;
}

TEST_F(ProjectBrowserInProject, FilterIgnoresCaseAndShownRootsApplyAtOnce)
{
    write(project / "assets/image.png");
    write(project / "assets/notes.txt");
    write(project / "data/Backdrop.PNG");
    write(project / "src/main.cpp");
    gui.Frames(3, frame);

    // Clicking the search field gives it keyboard focus, so the typed text goes into it.
    ASSERT_TRUE(gui.ClickItem(Browser, "##Search", frame));
    gui.TypeText("PNG");
    gui.Frames(2, frame);
    // "PNG" matches image.png and Backdrop.PNG whatever their case; notes.txt and main.cpp drop
    // out.
    EXPECT_EQ(listedNames(), (std::vector<std::string>{"Backdrop.PNG", "image.png"}));

    // The label is matched as drawn, trailing spaces included; no frame is run before the check,
    // so the list updates on the click itself.
    ASSERT_TRUE(gui.ClickItem(Browser, "Data     ", frame));
    EXPECT_FALSE(browser.showData);
    EXPECT_EQ(listedNames(), std::vector<std::string>{"image.png"});
    EXPECT_FALSE(gui.FindItem(Browser, "Backdrop.PNG"));

    // The search text lives in a fixed character buffer, so zero-filling it empties the filter.
    browser.searchBuffer.fill('\0');
    browser.showData = true;
    browser.showSource = false;
    gui.Frames(2, frame);
    // With src hidden, main.cpp stays out even with the filter cleared.
    EXPECT_EQ(listedNames(), (std::vector<std::string>{"Backdrop.PNG", "image.png", "notes.txt"}));
}

TEST(ProjectBrowserLayout, TileColumnsFitTheWidth)
{
    struct Case {
        float width, tile, padding;
        int columns;
    };
    // Floor of width / (tile + padding), never below one: 300 / 144 gives 2, 100 / 144 gives 1,
    // 1000 / 64 gives 15, 0 gives 1, and 288 / 144 is exactly 2.
    for (const Case& c : {Case{300.0f, 128.0f, 16.0f, 2}, Case{100.0f, 128.0f, 16.0f, 1},
                          Case{1000.0f, 64.0f, 0.0f, 15}, Case{0.0f, 128.0f, 16.0f, 1}, Case{288.0f, 128.0f, 16.0f, 2}})
        EXPECT_EQ(ProjectBrowser::TileColumns(c.width, c.tile, c.padding), c.columns)
            << c.width << " / (" << c.tile << " + " << c.padding << ")";
}

TEST_F(ProjectBrowserInProject, DoubleClickEntersAFolderAndDotDotGoesBack)
{
    write(project / "assets/sprites/hero.png");
    write(project / "data/sprites/level.json", "{}");
    write(project / "assets/top.txt");
    DrawnText text(Browser);
    gui.Frames(3, frame);
    // The top level has nothing above it, so no ".." item is drawn.
    EXPECT_FALSE(gui.FindItem(Browser, ".."));

    // sprites exists in both assets and data; entering it lists both folders' contents together
    // under one relative path.
    doubleClick("sprites");
    EXPECT_EQ(browser.currentDirectory, fs::path("sprites"));
    EXPECT_EQ(listedNames(), (std::vector<std::string>{"hero.png", "level.json"}));
    EXPECT_TRUE(text.Contains("/sprites"));

    // ".." goes up on a single click.
    ASSERT_TRUE(gui.ClickItem(Browser, "..", frame));
    gui.Frames(2, frame);
    EXPECT_TRUE(browser.currentDirectory.empty());
    // Back at the top, each root's sprites folder is listed again, side by side.
    EXPECT_EQ(listedNames(), (std::vector<std::string>{"sprites", "sprites", "top.txt"}));
}

TEST_F(ProjectBrowserInProject, FilesModeListsTheProjectFolderAndOpensItsSettings)
{
    write(project / "project.corvantis", "{}");
    write(project / "settings.corv", R"({"type": "Corvantis::Project::Settings", "productName": "Game"})");
    write(project / "data/scene.json", "{}");
    // With every root hidden, the default mode lists nothing at all.
    browser.showAssets = browser.showData = browser.showSource = false;
    gui.Frames(2, frame);
    EXPECT_TRUE(listedNames().empty());

    // browseMode 1 lists the project folder itself; clearing lastLoadedDirectory makes the browser
    // read the folder again.
    browser.browseMode = 1;
    browser.lastLoadedDirectory.clear();
    gui.Frames(3, frame);
    // src was never created here, so only these four show.
    EXPECT_EQ(listedNames(), (std::vector<std::string>{"assets", "data", "project.corvantis", "settings.corv"}));
    for (const DirectoryEntry& entry : browser.entries)
        EXPECT_EQ(entry.root, BrowseRoot::ProjectFolder);

    ASSERT_FALSE(GuiManager::Get().projectSettings.open);
    // The settings file opens the editor's settings window instead of going to the desktop.
    doubleClick("settings.corv");
    EXPECT_TRUE(GuiManager::Get().projectSettings.open);
    EXPECT_TRUE(opened.empty());
}

TEST_F(ProjectBrowserTest, WithoutAProjectOnlyTheHintShows)
{
    // With no project there is no folder to list, so no tiles are drawn.
    Application::Get().SetProject(nullptr);
    DrawnText text(Browser);
    gui.Frames(3, frame);
    EXPECT_TRUE(text.Contains(ProjectBrowser::NoProjectText));
    EXPECT_TRUE(browser.entries.empty());
    EXPECT_FALSE(gui.FindItem(Browser, "AssetListTiles"));
}

TEST_F(ProjectBrowserTest, ScenesOpenFromDataOnceAndEntitiesShowTheirNames)
{
    SampleProject sample;
    ASSERT_TRUE(sample.Ok());
    Application& application = Application::Get();
    const std::string mainUuid = application.sceneManager.GetActiveScene()->GetUUID();
    // A fixed UUID gives the scene file a known name in data.
    const std::string secondUuid = "5a1d3c2e-0000-4000-8000-00000000aaaa";
    Scene second("Second", secondUuid);
    ASSERT_TRUE(application.GetProject()->serializer.SaveScene(SceneSerializer::GetScenePath(secondUuid), second));
    // Assets hidden, only data's entries are listed.
    browser.showAssets = false;
    gui.Frames(3, frame);

    const std::string file = secondUuid + ".json";
    ASSERT_TRUE(entryNamed(file));
    // A scene file is labelled with the scene's own name, not its file name.
    EXPECT_EQ(entryNamed(file)->label, "Second");
    // An entity of the scene left behind stays selected no longer.
    ASSERT_FALSE(application.sceneManager.GetActiveScene()->GetEntities().empty());
    // Selecting an entity of the current scene checks that switching scenes clears the selection.
    application.editorUI->hierarchy.selection = {application.sceneManager.GetActiveScene()->GetEntities().front()};
    doubleClick(file);
    const std::shared_ptr<Scene> opened = application.sceneManager.GetActiveScene();
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->GetName(), "Second");
    EXPECT_TRUE(application.editorUI->hierarchy.selection.empty());

    // Loaded already: the open copy becomes active again, the file is not read.
    application.sceneManager.SetActiveScene(mainUuid);
    // With its file gone, a successful switch can only come from the scene already held in memory.
    fs::remove(sample / ("data/" + file));
    doubleClick(file);

    EXPECT_EQ(application.sceneManager.GetActiveScene(), opened);

    // data/entities lists one JSON file per entity, each labelled with its stored name and given
    // no open action.
    doubleClick("entities");
    ASSERT_FALSE(browser.entries.empty());
    gui.Frames(2, frame);
    for (const DirectoryEntry& entity : browser.entries) {
        const nlohmann::json document = nlohmann::json::parse(TempDir::ReadFile(entity.entry.path()));
        EXPECT_EQ(entity.label, document["name"].get<std::string>()) << entity.name;
        EXPECT_FALSE(entity.openAction) << entity.name;
    }
}

TEST_F(ProjectBrowserInProject, AssetsOpenWithTheDesktopAndProgramsAskFirst)
{
    write(project / "assets/notes.txt");
    // A scene file under assets is not opened as a scene; like any asset it goes to the desktop.
    write(project / "assets/level.json", R"({"type": "Corvantis::Scene", "name": "Level", "uuid": "x"})");
    write(project / "assets/tool.sh", "#!/bin/sh\n");
    // The owner's execute bit makes the script a program, which the browser only opens after a
    // Yes.
    fs::permissions(project / "assets/tool.sh", fs::perms::owner_exec, fs::perm_options::add);
    write(project / "assets/game.desktop", "[Desktop Entry]\n");
    write(project / "data/readme.txt");
    gui.Frames(3, frame);

    doubleClick("notes.txt");
    doubleClick("level.json");
    // Files under data are not sent to the desktop.
    doubleClick("readme.txt");
    EXPECT_EQ(
        opened,
        (std::vector<std::string>{(project / "assets/notes.txt").string(), (project / "assets/level.json").string()}));

    for (const std::string name : {"tool.sh", "game.desktop"}) {
        opened.clear();
        doubleClick(name);
        EXPECT_TRUE(opened.empty()) << name << " opened without asking";
        // No closes the question without opening anything; Yes on the second try passes exactly
        // one path.
        ASSERT_TRUE(answer("Open File", "No")) << name;
        EXPECT_TRUE(opened.empty());
        doubleClick(name);
        ASSERT_TRUE(answer("Open File", "Yes")) << name;
        EXPECT_EQ(opened, std::vector<std::string>{(project / "assets" / name).string()});
    }
}

TEST_F(ProjectBrowserInProject, NewFolderTakesOnePlainNameAndShowsAtOnce)
{
    write(project / "assets/sprites/hero.png");
    gui.Frames(3, frame);
    doubleClick("sprites");

    // Any tile's menu offers Create New; the popup opens with its name field focused, so typing
    // goes there.
    contextMenu("hero.png", {"Create New", "Directory"});
    ASSERT_TRUE(gui.FindWindow("Create New Directory"));
    // A name with a separator is refused: nothing appears outside the folder and the popup stays
    // open.
    gui.TypeText("../escape");
    gui.PressKey(GLFW_KEY_ENTER, frame);
    gui.Frame(frame);
    EXPECT_FALSE(fs::exists(project / "assets/escape"));
    EXPECT_TRUE(ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId)) << "a refused name keeps the popup";

    ASSERT_TRUE(gui.ClickItem("Create New Directory", "Directory Name", frame));
    // Replaces the refused text in the field; the folder is made in the folder being browsed.
    gui.ReplaceText("Walk Cycle", frame);
    gui.Frames(2, frame);
    EXPECT_TRUE(fs::is_directory(project / "assets/sprites/Walk Cycle"));
    EXPECT_TRUE(entryNamed("Walk Cycle"));
    EXPECT_TRUE(gui.FindItem(Browser, "Walk Cycle"));
}

TEST(ProjectBrowserFolders, NewFolderNamesMustBeOnePlainName)
{
    TempDir parent;
    TempDir::WriteFile(parent / "taken", "x");
    struct Case {
        std::string name;
        bool made;
    };
    // Empty, ".", "..", names with a separator, absolute paths and taken names are refused;
    // "..dots" and a non-ASCII name are single names and are made.
    for (const Case& c : {Case{"", false}, Case{".", false}, Case{"..", false}, Case{"a/b", false}, Case{"/tmp", false},
                          Case{"taken", false}, Case{"New Folder", true}, Case{"..dots", true}, Case{"Ümlaut", true}}) {
        const auto outcome = Corvantis::GUI::BrowserFileActions::CreateFolder(parent.Path(), c.name);
        // done and an empty message go together: success carries no message, each refusal carries
        // one.
        EXPECT_EQ(outcome.done, c.made) << "'" << c.name << "': " << outcome.message;
        EXPECT_EQ(outcome.message.empty(), c.made) << c.name;
        if (c.made) {
            EXPECT_TRUE(fs::is_directory(parent / c.name));
        }
    }
    // No case may have made a folder beside the parent.
    EXPECT_FALSE(fs::exists(parent.Path().parent_path() / "b"));
}

TEST_F(ProjectBrowserInProject, DeleteAsksThenMovesToTheTrashAndForgetsTheAsset)
{
    // The desktop library finds the trash once per process.
    RunInFreshProcess([&] {
        // A name and UUID let the registry index the material, so FindByName can see it before the
        // delete.
        write(project / "assets/old.crvmat", R"({"name": "old", "uuid": "0d5e0f00-0000-4000-8000-000000000001"})");
        write(project / "assets/levels/one.txt");
        ASSERT_TRUE(Registry::Get().Refresh());
        ASSERT_TRUE(Registry::FindByName("old"));
        gui.Frames(3, frame);

        contextMenu("old.crvmat", {"Delete"});
        // No leaves the file where it was.
        ASSERT_TRUE(answer("Delete", "No"));
        EXPECT_TRUE(fs::exists(project / "assets/old.crvmat"));

        contextMenu("old.crvmat", {"Delete"});
        ASSERT_TRUE(answer("Delete", "Yes"));
        gui.Frames(2, frame);
        EXPECT_FALSE(fs::exists(project / "assets/old.crvmat"));
        // The trash holds the file under files and its record under info with a .trashinfo suffix,
        // as the desktop trash layout has it.
        EXPECT_TRUE(fs::exists(desktopData / "Trash/files/old.crvmat"));
        EXPECT_TRUE(fs::exists(desktopData / "Trash/info/old.crvmat.trashinfo"));
        // A deleted asset is dropped from the registry and from the listing.
        EXPECT_FALSE(Registry::FindByName("old"));
        EXPECT_FALSE(entryNamed("old.crvmat"));
        EXPECT_TRUE(entryNamed("levels")) << "the neighbour was deleted instead";

        // A folder goes with everything in it.
        contextMenu("levels", {"Delete"});
        ASSERT_TRUE(answer("Delete", "Yes"));
        EXPECT_FALSE(fs::exists(project / "assets/levels"));
        // The folder moves to the trash whole, its contents inside it.
        EXPECT_TRUE(fs::exists(desktopData / "Trash/files/levels/one.txt"));
    });
}

TEST_F(ProjectBrowserInProject, DeleteThatTheTrashRefusesKeepsTheFileAndSaysSo)
{
    // The desktop library finds the trash once per process.
    RunInFreshProcess([&] {
        // The trash cannot be made where a file stands in its place.
        TempDir::WriteFile(desktopData / "Trash", "not a folder");
        write(project / "assets/keep.png");
        gui.Frames(3, frame);
        LogCapture log;
        contextMenu("keep.png", {"Delete"});
        ASSERT_TRUE(answer("Delete", "Yes"));
        EXPECT_TRUE(fs::exists(project / "assets/keep.png"));
        // A refused move is logged as an error and shown in a "Not Deleted" window; the file and
        // its entry stay.
        EXPECT_TRUE(log.Contains("Cannot move", LogCapture::Error));
        EXPECT_TRUE(gui.FindWindow("Not Deleted") && gui.FindWindow("Not Deleted")->Active);
        EXPECT_TRUE(entryNamed("keep.png"));
    });
}

TEST_F(ProjectBrowserInProject, NewMaterialIsWrittenAndAsksBeforeReplacingAFile)
{
    write(project / "assets/textures/a.png");
    gui.Frames(3, frame);
    doubleClick("textures");

    contextMenu("a.png", {"Create New", "Material"});
    // The save dialog opens in the folder being browsed.
    ASSERT_TRUE(Corvantis::GUI::FileDialog::Get().IsOpened("CreateMaterial"));
    EXPECT_EQ(Corvantis::GUI::FileDialog::Get().GetCurrentPath(), (project / "assets/textures").string());
    TypeFileName(gui, "Stone", frame);
    gui.Frames(2, frame);
    const fs::path file = project / "assets/textures/Stone.crvmat";
    ASSERT_TRUE(fs::exists(file));
    const nlohmann::json written = nlohmann::json::parse(TempDir::ReadFile(file));
    // The material is named after the typed file name and given a new UUID.
    EXPECT_EQ(written["name"], "Stone");
    EXPECT_TRUE(Utils::IsUUID(written["uuid"].get<std::string>()));
    EXPECT_TRUE(entryNamed("Stone.crvmat")) << "a new file shows at once";

    // The same name again: the dialog asks, and No leaves the file as it was.
    contextMenu("a.png", {"Create New", "Material"});
    TypeFileName(gui, "Stone", frame);
    // Choosing the same name again raises the dialog's replace question; No leaves the file byte
    // for byte.
    ASSERT_TRUE(answer("Replace File##FileDialogOverwrite", "No"));
    EXPECT_EQ(nlohmann::json::parse(TempDir::ReadFile(file)), written);
}

TEST_F(ProjectBrowserInProject, DraggingAFileCarriesItsKindAndPathButFoldersDoNotDrag)
{
    write(project / "assets/brick.png");
    fs::create_directories(project / "assets/tiles");
    std::optional<ProjectBrowserFilePayload> dropped;
    const auto body = [&] {
        frame();
        // At y 720 the slot lies below the browser, which ends at 700, so the drop point is not
        // covered.
        ImGui::SetNextWindowPos(ImVec2(900.0f, 720.0f));
        ImGui::SetNextWindowSize(ImVec2(200.0f, 60.0f));
        ImGui::Begin("Slot");
        ImGui::Button("Albedo", ImVec2(120.0f, 30.0f));
        if (ImGui::BeginDragDropTarget()) {
            // AcceptDrop returns a value only when a browser file is released over this target.
            if (auto payload = ProjectBrowserFilePayload::AcceptDrop())
                dropped = payload;
            ImGui::EndDragDropTarget();
        }
        ImGui::End();
    };
    gui.Frames(3, body);
    const ImVec2 slot = gui.FindItem("Slot", "Albedo")->GetCenter();

    // Dragging a folder carries nothing, so dropped stays empty.
    gui.Drag(gui.FindItem(Browser, "tiles")->GetCenter(), slot, body);
    EXPECT_FALSE(dropped);

    gui.Drag(gui.FindItem(Browser, "brick.png")->GetCenter(), slot, body);
    ASSERT_TRUE(dropped);
    // The kind travels as a 32-bit integer in the payload.
    EXPECT_EQ(dropped->fileKind, static_cast<std::int32_t>(FileKind::Image));
    EXPECT_EQ(dropped->path, (project / "assets/brick.png").string());
}

TEST_F(ProjectBrowserInProject, AnImageDraggedOntoAMaterialSlotBecomesItsTexture)
{
    // The dropped image is loaded as a GL texture, so albedo.id is only set with a live context.
    GlContext gl;
    ASSERT_TRUE(gl.Ok()) << gl.Error();
    // A 2 by 2 image of 3 channels needs 12 bytes, here all 90.
    ASSERT_TRUE(TempDir::WritePng(project / "assets/brick.png", 2, 2, 3, std::vector<unsigned char>(12, 90)));
    write(project / "assets/notes.txt");
    Entity entity("Box", false);
    auto component = Corvantis::ECS::ComponentRegistry::Get().Create("Material Renderer", "id");
    component->Deserialize({{"materialPath", "assets/box.crvmat"}}, &entity);
    const auto body = [&] {
        // The browser shrinks to 600 by 500 so that the Details window at x 620 sits beside it.
        if (ImGui::FindWindowByName(Browser.c_str()) != nullptr) {
            ImGui::SetWindowPos(Browser.c_str(), ImVec2(0.0f, 0.0f));
            ImGui::SetWindowSize(Browser.c_str(), ImVec2(600.0f, 500.0f));
        }
        GuiManager::Get().Draw();
        ImGui::SetNextWindowPos(ImVec2(620.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(420.0f, 780.0f));
        ImGui::Begin("Details");
        component->DrawInspector(&entity);
        ImGui::End();
    };
    gui.Frames(3, body);
    // Just above the slot's "Choose Texture": its picture, or "No texture loaded".
    const auto slot = [&](const std::string& label) {
        // The point is 10 pixels above the button, at x 640, 20 pixels inside the Details window.
        const auto button = gui.FindItem("Details", "Choose Texture##" + label);
        EXPECT_TRUE(button) << label;
        return button ? ImVec2(640.0f, button->Min.y - 10.0f) : ImVec2();
    };

    LogCapture log;
    gui.Drag(tile("notes.txt").GetCenter(), slot("Albedo"), body);
    // A text file dropped on a texture slot is refused with an error.
    EXPECT_TRUE(log.Contains("Texture must be an image", LogCapture::Error));
    gui.Drag(tile("brick.png").GetCenter(), slot("Albedo"), body);
    const Corvantis::Material::TextureData& albedo = entity.mesh.material->albedo;
    // The texture path is stored relative to the project.
    EXPECT_EQ(albedo.filePath, "assets/brick.png");
    EXPECT_NE(albedo.id, 0);
    // The normal slot stays empty, so the drop reached the albedo slot alone.
    EXPECT_EQ(entity.mesh.material->normal.filePath, "") << "dropped on the other slot";
    entity.mesh.material.reset();
}

TEST_F(ProjectBrowserInProject, EntriesComingAndGoingOnDiskShowWithoutRefresh)
{
    write(project / "assets/first.txt");
    gui.Frames(3, frame);
    EXPECT_EQ(listedNames(), std::vector<std::string>{"first.txt"});
    write(project / "assets/second.txt");
    fs::remove(project / "assets/first.txt");
    // A little over the check period of the GUI's clock (60 frames a second).
    gui.Frames(static_cast<int>(ProjectBrowser::ChangeCheckSeconds * 60) + 10, frame);
    EXPECT_EQ(listedNames(), std::vector<std::string>{"second.txt"});
}

TEST_F(ProjectBrowserInProject, ARegistryThatCannotBeRefreshedIsLoggedAndTheListingStays)
{
    write(project / "data/level.txt");
    fs::remove_all(project / "assets");
    // A file where the assets folder belongs keeps the registry from refreshing.
    write(project / "assets", "a file where the folder belongs");
    gui.Frames(3, frame);
    LogCapture log;
    // The refresh button is found by its icon label.
    ASSERT_TRUE(gui.ClickItem(Browser, ICON_CI_REFRESH, frame));
    gui.Frames(2, frame);
    EXPECT_TRUE(log.Contains("The asset registry could not be refreshed", LogCapture::Error));
    // The request is cleared although the refresh failed.
    EXPECT_FALSE(browser.registryRefreshRequested);
    // The data listing drawn before the failure stays as it was.
    EXPECT_EQ(listedNames(), std::vector<std::string>{"level.txt"});
}
