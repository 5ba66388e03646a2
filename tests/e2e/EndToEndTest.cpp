#include "support/EditorProcess.h"

#include "app/config/EngineConfigStruct.h"
#include "support/EditorSettings.h"
#include "support/MappedLibraries.h"
#include "support/NamedCase.h"
#include "support/PrivateDisplay.h"
#include "support/SampleInDefaultLayout.h"
#include "support/ScreenColour.h"
#include "support/ScreenText.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <thread>

#include <signal.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* FirstFrame = "First frame presented";
// Rows from the window's top that hold the menu bar's text.
constexpr int MenuBarHeight = 16;

using ScreenText::Brightness;
using ScreenText::Pixels;
using ScreenText::TextColumns;
using ScreenText::TextLines;
using ScreenText::TextRows;
using ScreenText::WaitForLook;

Pixels menuBarRows(const PrivateDisplay& display, const PrivateDisplay::WindowInfo& window, int width)
{
    return TextRows(display, window, 4, width);
}

// The editor on an X server of the test's own, with a screen of the given size.
template <int ScreenWidth, int ScreenHeight>
class EndToEndOn : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(display.Ok()); }

    PrivateDisplay display{ScreenWidth, ScreenHeight};
    TempDir home;
    fs::path settingsFolder = home / "corvantis-engine";
};

using EndToEnd = EndToEndOn<1920, 1080>;
// A small laptop screen: everything of a first start must still fit.
using SmallScreen = EndToEndOn<1280, 720>;

} // namespace

TEST_F(EndToEnd, FirstStartDrawsTheEditorAndSigtermSavesThePlacement)
{
    EditorProcess editor(home.Path(), {});
    ASSERT_TRUE(editor.WaitForOutput(FirstFrame)) << editor.Output();
    EXPECT_TRUE(fs::exists(settingsFolder / "settings.json"));
    EXPECT_TRUE(fs::exists(settingsFolder / "engine-log.txt"));

    const auto window = display.WaitForWindow("Corvantis Engine");
    ASSERT_TRUE(window);
    // The menu bar: dark, with its menu titles in light text at the left.
    int corner = 255, titles = 0;
    EXPECT_TRUE(WaitForLook([&] {
        corner = Brightness(display.Capture(window->x + 2, window->y + 1, 1, 1).at(0));
        titles = TextColumns(menuBarRows(display, *window, 200));
        return corner < 80 && titles > 10;
    })) << "corner "
        << corner << ", " << titles << " columns of text";

    EXPECT_EQ(editor.Terminate(), 0) << editor.Output();
    const auto saved = nlohmann::json::parse(TempDir::ReadFile(settingsFolder / "settings.json"));
    EXPECT_EQ(saved["windowPos"]["width"], window->width);
    EXPECT_EQ(saved["windowPos"]["height"], window->height);
    EXPECT_EQ(saved["windowPos"]["monitor"], -1);
}

TEST_F(EndToEnd, BrokenSettingsAreReportedAndLeftUntouched)
{
    const std::string broken = "{ \"version\": 1, \"windowPos\": ";
    fs::create_directories(settingsFolder);
    TempDir::WriteFile(settingsFolder / "settings.json", broken);

    EditorProcess editor(home.Path(), {});
    const auto box = display.WaitForWindow("Corvantis Engine");
    ASSERT_TRUE(box) << editor.Output();
    EXPECT_TRUE(PrivateDisplay::Xdotool({"windowfocus", "--sync", std::to_string(box->id), "key", "Return"}));
    EXPECT_EQ(editor.WaitForExit(), 1) << editor.Output();
    EXPECT_EQ(TempDir::ReadFile(settingsFolder / "settings.json"), broken);
    EXPECT_NE(TempDir::ReadFile(settingsFolder / "engine-log.txt").find("Failed to load config file: settings.json"),
              std::string::npos);
}

// Without a settings folder there is no log to look in: the box gives the reason
// (without a display it goes to standard error), and start-up ends.
TEST_F(EndToEnd, NoSettingsFolderIsExplainedInTheBoxItself)
{
    EditorProcess editor(home.Path(), {"--no-splash"}, {"HOME", "XDG_CONFIG_HOME", "DISPLAY"});
    EXPECT_EQ(editor.WaitForExit(), 1) << editor.Output();
    EXPECT_NE(editor.Output().find("Corvantis Engine: Failed to load settings. Cannot find the settings folder: "
                                   "neither XDG_CONFIG_HOME nor HOME is set."),
              std::string::npos)
        << editor.Output();
    EXPECT_EQ(editor.Output().find("See log for details"), std::string::npos);
}

TEST_F(EndToEnd, MissingProjectIsLoggedAndTheEditorStartsWithoutIt)
{
    const std::string missing = (home / "nowhere" / "project.corvantis").string();
    EditorProcess editor(home.Path(), {"--no-splash", "--project", missing});
    ASSERT_TRUE(editor.WaitForOutput(FirstFrame)) << editor.Output();
    EXPECT_NE(editor.Output().find("Failed to open project"), std::string::npos);
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_EQ(editor.Terminate(), 0);
}

TEST_F(EndToEnd, HiddenToolsPaneAddsTheInternalDebugMenu)
{
    WriteEditorSettings(home.Path(), 1600, 900);
    // The columns of menu titles once there are more than `atLeast` of them.
    const auto menuText = [&](std::vector<std::string> arguments, int atLeast) {
        EditorProcess editor(home.Path(), arguments);
        EXPECT_TRUE(editor.WaitForOutput(FirstFrame)) << editor.Output();
        const auto window = display.WaitForWindow("Corvantis Engine");
        int columns = 0;
        // The menus sit left of the middle; the status strip is right-aligned.
        if (window)
            WaitForLook([&] { return (columns = TextColumns(menuBarRows(display, *window, 700))) > atLeast; });
        EXPECT_EQ(editor.Terminate(), 0);
        return columns;
    };
    const int plain = menuText({"--no-splash"}, 20);
    const int withDebug = menuText({"--no-splash", "--hidden-tools-pane"}, plain + 30);
    EXPECT_GT(plain, 20);
    EXPECT_GT(withDebug, plain + 30);
}

TEST_F(EndToEnd, DefaultLogDockHoldsBothLogsOnlyWithoutADefaultLayout)
{
    WriteEditorSettings(home.Path(), 1600, 900);
    // A later start: the workspaces folder is there, without "Default.ini" (a first
    // start would have copied the shipped layout into it).
    fs::create_directories(settingsFolder / "workspaces");
    // The dock's tab strip lies along the top of its node: 1600 x 320 at the bottom.
    // Dark tab strip with the two titles in light text, or the white background. Its
    // left 200 pixels hold both titles and lie left of where the hierarchy floats.
    constexpr int StripWidth = 200;
    constexpr int StripRow = 900 - 320 + 3;
    // Dark columns and columns of text along the strip, once `expected` says the look
    // is the one expected.
    const auto tabStrip = [&](const std::function<bool(int, int)>& expected) {
        EditorProcess editor(home.Path(), {"--no-splash"});
        EXPECT_TRUE(editor.WaitForOutput(FirstFrame)) << editor.Output();
        const auto window = display.WaitForWindow("Corvantis Engine");
        int dark = 0, text = 0;
        if (window)
            WaitForLook([&] {
                const Pixels strip = display.Capture(window->x, window->y + StripRow, StripWidth, 1);
                dark = static_cast<int>(
                    std::count_if(strip.begin(), strip.end(), [](const auto& p) { return Brightness(p) < 80; }));
                text = TextColumns(TextRows(display, *window, StripRow, StripWidth));
                return expected(dark, text);
            });
        EXPECT_EQ(editor.Terminate(), 0);
        return std::make_pair(dark, text);
    };
    const auto docked = tabStrip([](int dark, int text) { return dark > 150 && text > 40; });
    EXPECT_GT(docked.first, 150);
    EXPECT_GT(docked.second, 40);
    // Without the dock the strip is never drawn: the dock would be built in the
    // first frame, which was presented before the look.
    TempDir::WriteFile(settingsFolder / "workspaces" / "Default.ini", "");
    EXPECT_LT(tabStrip([](int, int) { return true; }).first, 10);
}

// A stored placement no monitor can show (a damaged settings file, a monitor gone)
// opens a window that fits the screen, and that placement is what is saved.
TEST_F(EndToEnd, AStoredPlacementBeyondTheScreenIsFittedToIt)
{
    WriteEditorSettings(home.Path(), INT_MAX, INT_MAX, INT_MAX, INT_MIN);
    EditorProcess editor(home.Path(), {"--no-splash"});
    ASSERT_TRUE(editor.WaitForOutput(FirstFrame)) << editor.Output();
    const auto window = display.WaitForWindow("Corvantis Engine");
    ASSERT_TRUE(window);
    EXPECT_GE(window->x, 0);
    EXPECT_GE(window->y, 0);
    EXPECT_LE(window->x + window->width, 1920);
    EXPECT_LE(window->y + window->height, 1080);
    EXPECT_EQ(editor.Terminate(), 0) << editor.Output();
    const auto saved = nlohmann::json::parse(TempDir::ReadFile(settingsFolder / "settings.json"));
    EXPECT_LE(saved["windowPos"]["width"], 1920);
    EXPECT_LE(saved["windowPos"]["height"], 1080);
    EXPECT_GE(saved["windowPos"]["x"], 0);
}

namespace {
// The sample's entity "Sun", fifth of its root entities.
constexpr std::size_t SunRow = 4;
constexpr const char* SunFile = "data/entities/c5aaae2a-8f9c-4140-b664-5b423481293b.json";
} // namespace

TEST_F(EndToEnd, DefaultLayoutDocksTheHierarchyLeftAndTheInspectorRightOfTheViews)
{
    SampleInDefaultLayout sample(display, home.Path());
    ASSERT_TRUE(sample.Start());
    // No inspector before something is selected.
    EXPECT_LT(sample.InspectorTab(), 3);

    // Selecting "Sun" opens the inspector docked on the right, with the entity's
    // name and its components' headers and fields.
    ASSERT_TRUE(sample.ClickRow(SunRow));
    EXPECT_TRUE(sample.InspectorShown());
    // The hierarchy is still where it was.
    EXPECT_EQ(TextLines(display, *sample.window, 4, sample.Top, 120, sample.Height).size(), 7u);
    EXPECT_EQ(sample.editor->Terminate(), 0);
}

namespace {

// A way for the editor to be stopped from outside, what it ends with, and the line
// its log gives for it. The editor may be started another way than by the test
// itself, and be given something before the edit that it must take no notice of.
struct OutsideStop : NamedCase {
    std::function<bool(SampleInDefaultLayout&)> stop;
    int exitCode;
    const char* said;
    EditorProcess::Launch launch = EditorProcess::Launch::Spawned;
    std::function<bool(const SampleInDefaultLayout&)> beforeEdit = nullptr;
};

bool xdotoolOnWindow(const char* command, const SampleInDefaultLayout& sample)
{
    return PrivateDisplay::Xdotool({command, std::to_string(sample.window->id)});
}

bool sendSignal(const SampleInDefaultLayout& sample, int signal) { return kill(sample.editor->Pid(), signal) == 0; }

// Two signals 5 ms apart, as they come without anyone asking twice.
std::function<bool(SampleInDefaultLayout&)> signalPair(int first, int second)
{
    return [first, second](SampleInDefaultLayout& sample) {
        if (!sendSignal(sample, first))
            return false;
        // The input's own spacing, not a wait for a result.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return sendSignal(sample, second);
    };
}

// The window moved first (the place a stop that saves the settings then keeps),
// then the terminal the editor was started from closed, as its emulator closes it.
bool moveTheWindowAndCloseTheTerminal(SampleInDefaultLayout& sample)
{
    const int x = sample.window->x + 40;
    const int y = sample.window->y + 30;
    if (!PrivateDisplay::Xdotool(
            {"windowmove", std::to_string(sample.window->id), std::to_string(x), std::to_string(y)}))
        return false;
    std::optional<PrivateDisplay::WindowInfo> moved;
    if (!WaitUntil(
            [&] {
                moved = sample.display.WaitForWindow(SampleInDefaultLayout::Title);
                return moved && moved->x == x && moved->y == y;
            },
            std::chrono::seconds(10)))
        return false;
    sample.window = moved;
    return sample.editor->CloseTerminal();
}

const OutsideStop OutsideStops[] = {
    {"Sigterm", [](SampleInDefaultLayout& sample) { return sendSignal(sample, SIGTERM); }, 0, "Received signal 15;"},
    // The terminal the editor was started from closed.
    {"Sighup", [](SampleInDefaultLayout& sample) { return sendSignal(sample, SIGHUP); }, 0, "Received signal 1;"},
    // The shell passes its hang-up on to its jobs, and the kernel hangs up the
    // terminal's foreground jobs again as the shell ends.
    {"TwoSighups", signalPair(SIGHUP, SIGHUP), 0, "Received signal 1;"},
    {"TwoSigterms", signalPair(SIGTERM, SIGTERM), 0, "Received signal 15;"},
    // A session ending.
    {"SigtermAndSighup", signalPair(SIGTERM, SIGHUP), 0, "Received signal 15;"},
    // Started from a shell in a terminal whose window is then closed: its standard
    // output is gone with it, the log file tells.
    {"TerminalClosed", moveTheWindowAndCloseTheTerminal, 0, "Received signal 1;", EditorProcess::Launch::InTerminal},
    // Started with nohup: the hang-up before the edit changes nothing, the editor
    // takes the edit and stops when asked.
    {"SighupUnderNohup", [](SampleInDefaultLayout& sample) { return sendSignal(sample, SIGTERM); }, 0,
     "Received signal 15;", EditorProcess::Launch::Nohup,
     [](const SampleInDefaultLayout& sample) { return sendSignal(sample, SIGHUP); }},
    // A session ending, or a tool, may take the window away without asking.
    {"WindowDestroyedByAnotherProgram",
     [](SampleInDefaultLayout& sample) { return sample.display.DestroyWindow(sample.window->id); }, 0,
     "The main window was destroyed by another program"},
    // The editor's connection to the X server closed by another program, as xkill
    // does it: the editor cannot go on, but keeps its edits before it ends.
    {"XConnectionClosedByAnotherProgram",
     [](SampleInDefaultLayout& sample) { return xdotoolOnWindow("windowkill", sample); }, 1,
     "The connection to the X server"},
};

class EndToEndOutsideStop : public EndToEnd, public testing::WithParamInterface<OutsideStop> {};

// Renames the entity selected in the hierarchy with quick taps, as a person gives
// them: F2, the new name typed, Return. False, with the reason added to the test,
// when the rename popup did not come and go.
bool renameSelectedWithF2(const SampleInDefaultLayout& sample, const std::string& name)
{
    const auto& window = sample.window;
    // The hierarchy's empty part below its rows, which the rename popup dims.
    const auto emptyPart = [&] {
        return sample.display.Capture(window->x + 4, window->y + sample.Top + sample.Height - 60, 100, 20);
    };
    const Pixels undimmed = emptyPart();
    if (!PrivateDisplay::Xdotool({"key", "F2"}) || !WaitForLook([&] { return emptyPart() != undimmed; })) {
        ADD_FAILURE() << "F2 opened no rename popup";
        return false;
    }
    // The field takes the typing at once, its text (the old name) selected.
    if (!PrivateDisplay::Xdotool({"type", name}) || !PrivateDisplay::Xdotool({"key", "Return"}) ||
        !WaitForLook([&] { return emptyPart() == undimmed; })) {
        ADD_FAILURE() << "the rename popup stayed";
        return false;
    }
    return true;
}

} // namespace

// The editor has no Save command: an edit made since the last Play (here "Sun"
// renamed with F2 right after its row was clicked) is written when the editor is
// asked to stop, and nothing else of the sample changes. SIGTERM and SIGHUP take the
// road of File > Quit and of closing the window, however many of them come; so does
// a window that another program destroyed, and the editor ends as it ends then. A
// lost connection to the X server ends the editor with an error, but only once its
// scenes are stored.
TEST_P(EndToEndOutsideStop, AnEntityRenamedWithF2IsSavedWhenTheEditorStops)
{
    const OutsideStop& way = GetParam();
    SampleInDefaultLayout sample(display, home.Path());
    const auto shipped = TempDir::Snapshot(sample.folder);
    ASSERT_TRUE(sample.Start(way.launch));
    ASSERT_TRUE(sample.ClickRow(SunRow));
    ASSERT_TRUE(sample.InspectorShown());
    const auto& window = sample.window;
    const auto& editor = sample.editor;
    if (way.beforeEdit) {
        ASSERT_TRUE(way.beforeEdit(sample));
    }
    ASSERT_TRUE(renameSelectedWithF2(sample, "Moon"));

    ASSERT_TRUE(way.stop(sample));
    EXPECT_EQ(editor->WaitForExit(), way.exitCode) << editor->Output();
    // The output of an editor started in a terminal ends with the terminal.
    const std::string log = TempDir::ReadFile(settingsFolder / "engine-log.txt");
    EXPECT_THAT(log, testing::HasSubstr(way.said));
    if (way.launch != EditorProcess::Launch::InTerminal) {
        EXPECT_THAT(editor->Output(), testing::HasSubstr(way.said));
    }
    EXPECT_EQ(nlohmann::json::parse(TempDir::ReadFile(sample.folder / SunFile))["name"], "Moon");
    EXPECT_EQ(TempDir::Differences(shipped, TempDir::Snapshot(sample.folder)), std::set<std::string>{SunFile});
    // The window's place is kept as it was at the stop: never read from a window or
    // a display that is gone.
    const auto settings = nlohmann::json::parse(TempDir::ReadFile(settingsFolder / "settings.json"));
    EXPECT_EQ(settings["windowPos"]["x"], window->x);
    EXPECT_EQ(settings["windowPos"]["y"], window->y);
    EXPECT_EQ(settings["windowPos"]["width"], window->width);
    EXPECT_EQ(settings["windowPos"]["height"], window->height);
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, EndToEndOutsideStop, testing::ValuesIn(OutsideStops),
                         [](const testing::TestParamInfo<OutsideStop>& info) { return info.param.name; });

// The stop stored the edits and then lost the display, in the teardown after the
// plugins (here a plugin that has the editor's X connection closed as it is
// unloaded, and changes the settings file as another program might): the editor
// ends with 1 and stores nothing again, so that change stays.
TEST_F(EndToEnd, ADisplayLostAfterTheStopStoredEndsTheEditorWithoutStoringAgain)
{
    SampleInDefaultLayout sample(display, home.Path());
    fs::create_directories(settingsFolder / "plugins");
    fs::copy_file(fs::path(CORVANTIS_TEST_DATA_DIR) / "plugins/display_closer.so",
                  settingsFolder / "plugins/display_closer.so");
    const auto shipped = TempDir::Snapshot(sample.folder);
    ASSERT_TRUE(sample.Start());
    ASSERT_TRUE(sample.ClickRow(SunRow));
    ASSERT_TRUE(sample.InspectorShown());
    ASSERT_TRUE(renameSelectedWithF2(sample, "Moon"));

    ASSERT_EQ(kill(sample.editor->Pid(), SIGTERM), 0);
    EXPECT_EQ(sample.editor->WaitForExit(), 1) << sample.editor->Output();
    EXPECT_THAT(sample.editor->Output(), testing::HasSubstr("was lost; the editor ends"));
    EXPECT_THAT(sample.editor->Output(), testing::Not(testing::HasSubstr("stores what it keeps")));
    EXPECT_EQ(nlohmann::json::parse(TempDir::ReadFile(sample.folder / SunFile))["name"], "Moon");
    EXPECT_EQ(TempDir::Differences(shipped, TempDir::Snapshot(sample.folder)), std::set<std::string>{SunFile});
    EXPECT_EQ(TempDir::ReadFile(settingsFolder / "settings.json"), R"({"changed": "after the stop"})");
}

namespace {

// The colour the scene views clear to, and the windows' and the popups' backgrounds
// of the shipped style.
constexpr std::array<std::uint8_t, 3> SceneBackground = {46, 54, 59};
constexpr std::array<std::uint8_t, 3> WindowBackground = {30, 33, 38};
constexpr std::array<std::uint8_t, 3> PopupBackground = {26, 28, 33};
// The wizard's warnings.
constexpr std::array<std::uint8_t, 3> InvalidRed = {230, 125, 128};

using ScreenColour::Near;

} // namespace

TEST_F(SmallScreen, SampleOpensDockedWithItsSceneDrawnInTheEditTab)
{
    const fs::path sample = home / "sample";
    fs::copy(fs::path(CORVANTIS_SOURCE_DIR) / "examples/sample", sample, fs::copy_options::recursive);
    EditorProcess editor(home.Path(),
                         {"--no-splash", "--project", (sample / "project.corvantis").string(), "--scene", "Main"});
    ASSERT_TRUE(editor.WaitForOutput(FirstFrame)) << editor.Output();
    const auto window = display.WaitForWindow("Corvantis Engine - Corvantis Sample");
    ASSERT_TRUE(window) << editor.Output();
    // A first start opens the window over the whole screen, however large it was made.
    EXPECT_EQ(window->width, 1280);
    EXPECT_EQ(window->height, 720);
    const int width = window->width;
    const int height = window->height;

    // The middle of the Edit tab's image: the scene's entities in many colours on
    // the scene's background, and nothing of another window over it. Between the
    // hierarchy on the left and the inspector on the right.
    const int left = width / 4, top = height / 5, right = width * 3 / 4, bottom = height * 3 / 5;
    std::size_t colours = 0;
    long background = 0, windowBackground = 0;
    int bottomDockText = 0, menuText = 0;
    const auto look = [&] {
        const Pixels image = display.Capture(window->x + left, window->y + top, right - left, bottom - top);
        const auto count = [&](const std::array<std::uint8_t, 3>& colour, int tolerance) {
            return std::count_if(image.begin(), image.end(), [&](const auto& p) { return Near(p, colour, tolerance); });
        };
        colours = std::set<std::array<std::uint8_t, 3>>(image.begin(), image.end()).size();
        background = count(SceneBackground, 2);
        windowBackground = count(WindowBackground, 1);
        // The logs docked along the bottom: a strip of tab titles below the views.
        bottomDockText = 0;
        for (int y = height * 2 / 3; y < height * 4 / 5; y += 2)
            bottomDockText = std::max(bottomDockText, TextColumns(TextRows(display, *window, y, width / 2)));
        menuText = TextColumns(menuBarRows(display, *window, 300));
        const long pixels = static_cast<long>(image.size());
        return colours > 64 && background > pixels / 5 && windowBackground < pixels / 100 && bottomDockText > 60 &&
            menuText > 20;
    };
    // The scene is drawn from the second frame on.
    EXPECT_TRUE(WaitForLook(look)) << colours << " colours, " << background << " of the scene's background, "
                                   << windowBackground << " of a window's, " << bottomDockText
                                   << " columns of the bottom dock's tabs, " << menuText << " of the menu bar's";
    // Nothing the first frames do calls a library that is loaded at its first use.
    if (LazyLibrariesBuilt) {
        EXPECT_THAT(MappedLazyLibraries(editor.Pid()), testing::IsEmpty());
    }

    EXPECT_EQ(editor.Terminate(), 0) << editor.Output();
}

// File > New Project, a name and a folder typed into the wizard and Enter, while
// the sample is open: the project is made there with its first scene, and the
// editor opens it in the sample's place, its hierarchy empty (the new scene has no
// entities) and the sample's files as they were.
TEST_F(SmallScreen, NewProjectThroughTheWizardIsCreatedAndOpened)
{
    const fs::path projects = home / "projects";
    fs::create_directories(projects);
    WriteEditorSettings(home.Path(), 1280, 720);
    nlohmann::json settings = nlohmann::json::parse(TempDir::ReadFile(settingsFolder / "settings.json"));
    settings["defaultProjectPath"] = projects.string();
    TempDir::WriteFile(settingsFolder / "settings.json", settings.dump(2));
    const fs::path sample = home / "sample";
    fs::copy(fs::path(CORVANTIS_SOURCE_DIR) / "examples/sample", sample, fs::copy_options::recursive);
    const auto shipped = TempDir::Snapshot(sample);

    EditorProcess editor(home.Path(),
                         {"--no-splash", "--project", (sample / "project.corvantis").string(), "--scene", "Main"});
    ASSERT_TRUE(editor.WaitForOutput(FirstFrame)) << editor.Output();
    const auto window = display.WaitForWindow("Corvantis Engine - Corvantis Sample");
    ASSERT_TRUE(window) << editor.Output();
    // The hierarchy's rows at the left edge, below its tab.
    const auto hierarchyRows = [&] { return TextLines(display, *window, 4, 52, 120, 300).size(); };
    ASSERT_TRUE(WaitForLook([&] { return hierarchyRows() == 7; })) << hierarchyRows() << " rows";
    const auto clickAt = [&](int x, int y) {
        return PrivateDisplay::Xdotool(
            {"mousemove", "--sync", std::to_string(window->x + x), std::to_string(window->y + y), "click", "1"});
    };
    // "File" opens its menu, drawn in the popups' darker background over the
    // hierarchy; "New Project" is its first item.
    const auto menuShown = [&] {
        const Pixels area = display.Capture(window->x + 4, window->y + 40, 140, 60);
        return std::count_if(area.begin(), area.end(), [](const auto& p) { return Near(p, PopupBackground, 2); }) >
            static_cast<long>(area.size() / 2);
    };
    ASSERT_FALSE(menuShown());
    ASSERT_TRUE(clickAt(20, 10));
    ASSERT_TRUE(WaitForLook(menuShown)) << "the File menu";
    ASSERT_TRUE(clickAt(60, 33));
    // The modal wizard says the empty name is invalid, in its red; its name field
    // takes the typing (the wizard asks for the keyboard as it appears, a frame
    // before any typing can reach it).
    const auto nameInvalid = [&] {
        const Pixels area = display.Capture(window->x + 320, window->y + 160, 640, 400);
        return std::count_if(area.begin(), area.end(), [](const auto& p) { return Near(p, InvalidRed, 12); }) > 10;
    };
    ASSERT_TRUE(WaitForLook(nameInvalid)) << "the wizard";
    ASSERT_TRUE(PrivateDisplay::Xdotool({"type", "--delay", "60", "Demo"}));
    // The folder starts empty, which the wizard says in red right below the
    // folder's field ("Invalid File Path!"): once the name is in, that is the one
    // red line, and a click above it lands in the field.
    constexpr int Left = 320, Top = 200, Width = 640, Height = 300;
    int redX = 0, redY = 0;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const Pixels pixels = display.Capture(window->x + Left, window->y + Top, Width, Height);
            int count = 0, first = INT_MAX, last = 0;
            long sumX = 0, sumY = 0;
            for (std::size_t i = 0; i < pixels.size(); ++i) {
                if (!Near(pixels[i], InvalidRed, 3))
                    continue;
                const int x = Left + static_cast<int>(i) % Width, y = Top + static_cast<int>(i) / Width;
                ++count;
                sumX += x;
                sumY += y;
                first = std::min(first, y);
                last = std::max(last, y);
            }
            if (count == 0 || last - first > 16)
                return false;
            redX = static_cast<int>(sumX / count);
            redY = static_cast<int>(sumY / count);
            return true;
        },
        std::chrono::seconds(20), std::chrono::milliseconds(200)))
        << editor.Output();
    ASSERT_TRUE(clickAt(redX, redY - 25));
    ASSERT_TRUE(PrivateDisplay::Xdotool({"type", "--delay", "20", projects.string()}));
    ASSERT_TRUE(WaitForLook([&] { return !nameInvalid(); })) << "the name and folder typed";
    ASSERT_TRUE(PrivateDisplay::Xdotool({"key", "Return"}));
    EXPECT_TRUE(display.WaitForWindow("Corvantis Engine - Demo")) << editor.Output();
    // The sample's scene is gone from the hierarchy: the new project's scene shows.
    EXPECT_TRUE(WaitForLook([&] { return hierarchyRows() == 0; })) << hierarchyRows() << " rows";

    const fs::path projectFile = projects / "Demo" / "project.corvantis";
    ASSERT_TRUE(fs::exists(projectFile)) << editor.Output();
    const nlohmann::json project = nlohmann::json::parse(TempDir::ReadFile(projectFile));
    EXPECT_EQ(project["name"], "Demo");
    ASSERT_EQ(project["paths"]["scenes"].size(), 1u);
    EXPECT_TRUE(fs::is_regular_file(projects / "Demo" / project["paths"]["scenes"][0].get<std::string>()));
    EXPECT_EQ(editor.Terminate(), 0) << editor.Output();
    const nlohmann::json recents = nlohmann::json::parse(TempDir::ReadFile(settingsFolder / "recents.json"));
    EXPECT_EQ(recents["projects"][0]["path"], projectFile.string());
    EXPECT_EQ(TempDir::Differences(shipped, TempDir::Snapshot(sample)), std::set<std::string>{});
}

namespace {

constexpr std::array<std::uint8_t, 3> PlayerBlue = {61, 123, 217};
using ScreenColour::GizmoHighlight;
using ScreenColour::GizmoText;
using ScreenColour::GizmoXArrow;
constexpr const char* PlayerFile = "data/entities/1c2a61f0-6a7f-4757-8835-aaff44ad6f78.json";

using ScreenColour::Blob;
using ScreenColour::Find;

// The centre of the menu bar's first button: the first run of its top row, wider
// than a menu title, that differs from the bar's background.
std::optional<std::pair<int, int>> firstMenuBarButton(const PrivateDisplay& display,
                                                      const PrivateDisplay::WindowInfo& window)
{
    const Pixels row = display.Capture(window.x, window.y + 4, window.width, 1);
    if (row.size() < 3)
        return std::nullopt;
    const auto background = row[2];
    for (std::size_t start = 2; start < row.size();) {
        std::size_t end = start;
        while (end < row.size() && !Near(row[end], background, 1))
            ++end;
        if (end - start >= 60)
            return std::make_pair(window.x + static_cast<int>(start + end) / 2, window.y + 12);
        start = end + 1;
    }
    return std::nullopt;
}

bool pointerTo(int x, int y) { return PrivateDisplay::Xdotool({"mousemove", std::to_string(x), std::to_string(y)}); }

} // namespace

TEST_F(SmallScreen, CtrlClickPicksTheSamplePlayerAndItsDraggedArrowMovesItIntoTheSavedScene)
{
    const fs::path sample = home / "sample";
    fs::copy(fs::path(CORVANTIS_SOURCE_DIR) / "examples/sample", sample, fs::copy_options::recursive);
    EditorProcess editor(home.Path(),
                         {"--no-splash", "--project", (sample / "project.corvantis").string(), "--scene", "Main"});
    ASSERT_TRUE(editor.WaitForOutput(FirstFrame)) << editor.Output();
    const auto window = display.WaitForWindow("Corvantis Engine - Corvantis Sample");
    ASSERT_TRUE(window) << editor.Output();
    const int left = window->x + 20, top = window->y + 120, width = window->width - 40, height = 330;
    const auto player = [&] { return Find(display.Capture(left, top, width, height), left, top, width, PlayerBlue); };
    // The scene is drawn from the second frame on.
    Blob before;
    ASSERT_TRUE(WaitForLook([&] { return (before = player()).count > 0; })) << editor.Output();

    // Zoom out about the middle of the image until the whole player shows above the
    // status line. However far the wheel turned between two frames, a frame zooms
    // by one step: each turn waits for the player drawn smaller.
    ASSERT_TRUE(pointerTo(window->x + window->width / 2, window->y + 260));
    for (int turn = 0; turn < 16; ++turn) {
        const Blob last = before;
        ASSERT_TRUE(PrivateDisplay::Xdotool({"click", "4"}));
        ASSERT_TRUE(WaitForLook([&] {
            before = player();
            return before.count != last.count || before.x != last.x || before.y != last.y;
        })) << "turn "
            << turn;
    }
    ASSERT_GT(before.count, 400) << "the player in view";

    // Left Ctrl held over the player, then the left button, held until the gizmo
    // appears on it: picking looks for the button down in a frame.
    ASSERT_TRUE(pointerTo(before.x, before.y));
    ASSERT_TRUE(PrivateDisplay::Xdotool({"keydown", "Control_L"}));
    ASSERT_TRUE(display.WaitForKeysDown({"Control_L"}));
    ASSERT_TRUE(PrivateDisplay::Xdotool({"mousedown", "1"}));
    const auto arrowIn = [&](const std::array<std::uint8_t, 3>& colour) {
        return Find(display.Capture(before.x, before.y - 4, 200, 9), before.x, before.y - 4, 200, colour);
    };
    Blob arrow;
    const bool picked = WaitForLook([&] { return (arrow = arrowIn(GizmoXArrow)).count > 40; });
    ASSERT_TRUE(PrivateDisplay::Xdotool({"mouseup", "1"}));
    ASSERT_TRUE(PrivateDisplay::Xdotool({"keyup", "Control_L"}));
    ASSERT_TRUE(picked) << editor.Output();

    // Over the X arrow's shaft the arrow lights up; pressed there, the drag starts and
    // shows its amount beside the pointer; the player then follows the pointer.
    const int pressX = arrow.right - 15;
    ASSERT_TRUE(pointerTo(pressX, before.y));
    ASSERT_TRUE(WaitForLook([&] { return arrowIn(GizmoHighlight).count > 40; })) << "the arrow under the pointer";
    const auto amountText = [&] {
        return Find(display.Capture(pressX + 16, before.y + 8, 160, 14), pressX + 16, before.y + 8, 160, GizmoText)
            .count;
    };
    const int noAmount = amountText();
    ASSERT_TRUE(PrivateDisplay::Xdotool({"mousedown", "1"}));
    ASSERT_TRUE(WaitForLook([&] { return amountText() > noAmount + 20; })) << "the drag's amount";
    constexpr int Distance = 150;
    for (int step = 1; step <= 10; ++step)
        ASSERT_TRUE(pointerTo(pressX + Distance * step / 10, before.y));
    Blob after;
    const bool followed = WaitForLook([&] { return std::abs((after = player()).x - (before.x + Distance)) <= 6; });
    ASSERT_TRUE(PrivateDisplay::Xdotool({"mouseup", "1"}));
    // The player followed the pointer along x only.
    EXPECT_TRUE(followed) << "moved by " << after.x - before.x;
    EXPECT_NEAR(after.y, before.y, 2);

    // Play writes the scene: the player's file holds the new position.
    const auto play = firstMenuBarButton(display, *window);
    ASSERT_TRUE(play);
    ASSERT_TRUE(pointerTo(play->first, play->second));
    ASSERT_TRUE(PrivateDisplay::Xdotool({"click", "1"}));
    nlohmann::json position;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const auto text = TempDir::ReadFile(sample / PlayerFile);
            const auto document = nlohmann::json::parse(text, nullptr, false);
            if (document.is_discarded() || !document.contains("components"))
                return false;
            for (const auto& component : document["components"])
                if (component.value("name", "") == "Transform")
                    position = component["data"]["pos"];
            return position.is_object() && position.value("x", -3.0) > -2.0;
        },
        std::chrono::seconds(20), std::chrono::milliseconds(250)))
        << position.dump() << editor.Output();
    // Moved right by as many world units as the pointer went; up and down not at all.
    EXPECT_GT(position["x"].get<double>(), -3.0 + 1.0);
    EXPECT_NEAR(position["y"].get<double>(), -1.0, 1e-4);
    EXPECT_NEAR(position["z"].get<double>(), 0.0, 1e-4);
    EXPECT_EQ(editor.Terminate(), 0) << editor.Output();
}
