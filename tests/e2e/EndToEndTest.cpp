#include "support/EditorProcess.h"

#include "app/config/EngineConfigStruct.h"
#include "support/MappedLibraries.h"
#include "support/PrivateDisplay.h"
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
#include <set>
#include <thread>

namespace fs = std::filesystem;

// From Xlib, whose macros would clash with the test framework's names.
extern "C" {
struct _XDisplay;
_XDisplay* XOpenDisplay(const char* name);
int XCloseDisplay(_XDisplay* display);
}

namespace {

constexpr const char* FirstFrame = "First frame presented";
// Rows from the window's top that hold the menu bar's text.
constexpr int MenuBarHeight = 16;

using Pixels = std::vector<std::array<std::uint8_t, 3>>;

// The window shown by the editor, once the rows a test reads (top to top + height,
// from the left edge to width) have stopped changing for a second: the layout has
// settled after its first frames, even on a machine so busy that one frame takes
// longer than a look. Nothing when the window did not appear or never settled.
std::optional<PrivateDisplay::WindowInfo> settledWindow(const PrivateDisplay& display, int top, int height, int width,
                                                        const std::string& title = "Corvantis Engine")
{
    const auto window = display.WaitForWindow(title);
    if (!window)
        return std::nullopt;
    Pixels last;
    int stillLooks = 0;
    const bool settled = WaitUntil(
        [&] {
            Pixels now = display.Capture(window->x, window->y + top, width, height);
            stillLooks = !now.empty() && now == last ? stillLooks + 1 : 0;
            last = std::move(now);
            return stillLooks >= 4;
        },
        std::chrono::seconds(30), std::chrono::milliseconds(250));
    return settled ? window : std::nullopt;
}

int brightness(const std::array<std::uint8_t, 3>& pixel) { return (pixel[0] + pixel[1] + pixel[2]) / 3; }

// Columns of a one-pixel row that hold text drawn lighter than the row's
// background (a modal window may dim the whole row).
int textColumns(const Pixels& row)
{
    int background = 255;
    for (const auto& pixel : row)
        background = std::min(background, brightness(pixel));
    return static_cast<int>(
        std::count_if(row.begin(), row.end(), [&](const auto& p) { return brightness(p) > background + 30; }));
}

Pixels textRows(const PrivateDisplay& display, const PrivateDisplay::WindowInfo& window, int top, int width,
                int left = 0)
{
    // Several rows catch every glyph of a line of text.
    Pixels merged(width, {0, 0, 0});
    for (int y = top; y < top + 11; ++y) {
        const Pixels row = display.Capture(window.x + left, window.y + y, width, 1);
        for (int x = 0; x < width && x < static_cast<int>(row.size()); ++x)
            if (brightness(row[x]) > brightness(merged[x]))
                merged[x] = row[x];
    }
    return merged;
}

Pixels menuBarRows(const PrivateDisplay& display, const PrivateDisplay::WindowInfo& window, int width)
{
    return textRows(display, window, 4, width);
}

// The lines of text in a rectangle of the window, as the rows where they lie (first
// and last row of each): a run of rows that hold text drawn lighter than the row's
// background.
std::vector<std::pair<int, int>> textLines(const PrivateDisplay& display, const PrivateDisplay::WindowInfo& window,
                                           int left, int top, int width, int height)
{
    std::vector<std::pair<int, int>> lines;
    bool inLine = false;
    // A capital's thin stem alone can leave a pixel row or two of a line below the
    // threshold; lines of text are further apart than that.
    constexpr int LargestGapInALine = 2;
    for (int y = top; y < top + height; ++y) {
        const bool text = textColumns(display.Capture(window.x + left, window.y + y, width, 1)) > 2;
        const bool continues = !lines.empty() && y - lines.back().second <= LargestGapInALine + 1;
        if (text && !inLine && !continues)
            lines.emplace_back(y, y);
        if (text)
            lines.back().second = y;
        inLine = text;
    }
    return lines;
}

void writeSettings(const fs::path& configHome, int width, int height, int x = 0, int y = 0)
{
    Corvantis::EngineConfigStruct settings;
    settings.windowPos = {-1, x, y, width, height, false};
    settings.appearance.showWelcomeScreen = false;
    fs::create_directories(configHome / "corvantis-engine");
    TempDir::WriteFile(configHome / "corvantis-engine" / "settings.json", nlohmann::json(settings).dump(2));
}

// The editor on an X server of the test's own, with a screen of the given size.
template <int ScreenWidth, int ScreenHeight>
class EndToEndOn : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display.Ok());
        // The X server resets when its last client leaves; a connection held for the
        // whole test keeps it ready for the next editor started on it.
        keepServer = XOpenDisplay(nullptr);
        ASSERT_NE(keepServer, nullptr);
    }
    void TearDown() override
    {
        if (keepServer != nullptr)
            XCloseDisplay(keepServer);
    }

    PrivateDisplay display{ScreenWidth, ScreenHeight};
    _XDisplay* keepServer = nullptr;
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

    const auto window = settledWindow(display, 0, MenuBarHeight, 200);
    ASSERT_TRUE(window);
    // The menu bar: dark, with its menu titles in light text at the left.
    const Pixels bar = menuBarRows(display, *window, 200);
    EXPECT_LT(brightness(display.Capture(window->x + 2, window->y + 1, 1, 1).at(0)), 80);
    EXPECT_GT(textColumns(bar), 10);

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
    writeSettings(home.Path(), 1600, 900);
    const auto menuText = [&](std::vector<std::string> arguments) {
        EditorProcess editor(home.Path(), arguments);
        EXPECT_TRUE(editor.WaitForOutput(FirstFrame)) << editor.Output();
        const auto window = settledWindow(display, 0, MenuBarHeight, 700);
        // The menus sit left of the middle; the status strip is right-aligned.
        const int columns = window ? textColumns(menuBarRows(display, *window, 700)) : 0;
        EXPECT_EQ(editor.Terminate(), 0);
        return columns;
    };
    const int plain = menuText({"--no-splash"});
    const int withDebug = menuText({"--no-splash", "--hidden-tools-pane"});
    EXPECT_GT(plain, 20);
    EXPECT_GT(withDebug, plain + 30);
}

TEST_F(EndToEnd, DefaultLogDockHoldsBothLogsOnlyWithoutADefaultLayout)
{
    writeSettings(home.Path(), 1600, 900);
    // A later start: the workspaces folder is there, without "Default.ini" (a first
    // start would have copied the shipped layout into it).
    fs::create_directories(settingsFolder / "workspaces");
    // The dock's tab strip lies along the top of its node: 1600 x 320 at the bottom.
    // Dark tab strip with the two titles in light text, or the white background. Its
    // left 200 pixels hold both titles and lie left of where the hierarchy floats.
    constexpr int StripWidth = 200;
    const auto tabStrip = [&] {
        EditorProcess editor(home.Path(), {"--no-splash"});
        EXPECT_TRUE(editor.WaitForOutput(FirstFrame)) << editor.Output();
        const auto window = settledWindow(display, 900 - 320, 16, StripWidth);
        Pixels strip = window ? display.Capture(window->x, window->y + 900 - 320 + 3, StripWidth, 1) : Pixels{};
        const int dark = static_cast<int>(
            std::count_if(strip.begin(), strip.end(), [](const auto& p) { return brightness(p) < 80; }));
        const int text = window ? textColumns(textRows(display, *window, 900 - 320 + 3, StripWidth)) : 0;
        EXPECT_EQ(editor.Terminate(), 0);
        return std::make_pair(dark, text);
    };
    const auto docked = tabStrip();
    EXPECT_GT(docked.first, 150);
    EXPECT_GT(docked.second, 40);
    TempDir::WriteFile(settingsFolder / "workspaces" / "Default.ini", "");
    EXPECT_LT(tabStrip().first, 10);
}

// A stored placement no monitor can show (a damaged settings file, a monitor gone)
// opens a window that fits the screen, and that placement is what is saved.
TEST_F(EndToEnd, AStoredPlacementBeyondTheScreenIsFittedToIt)
{
    writeSettings(home.Path(), INT_MAX, INT_MAX, INT_MAX, INT_MIN);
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

TEST_F(EndToEnd, DefaultLayoutDocksTheHierarchyLeftAndTheInspectorRightOfTheViews)
{
    writeSettings(home.Path(), 1600, 900);
    fs::copy(fs::path(CORVANTIS_SOURCE_DIR) / "examples/sample", home / "sample", fs::copy_options::recursive);
    EditorProcess editor(
        home.Path(), {"--no-splash", "--project", (home / "sample" / "project.corvantis").string(), "--scene", "Main"});
    ASSERT_TRUE(editor.WaitForOutput(FirstFrame)) << editor.Output();
    // Below the menu bar and the tab strips: the hierarchy takes the left sixth, the
    // inspector (once something is selected) about a quarter of the rest on the
    // right, above the logs; at 1600 wide it starts 363 pixels from the right edge.
    constexpr int Top = 52;
    constexpr int Height = 300;
    constexpr int Column = 300;
    const std::string title = "Corvantis Engine - Corvantis Sample";
    // Docked windows show their titles as tabs right below the menu bar: the
    // hierarchy's at the left edge; the inspector's only once something is selected.
    // The first frame draws before the layout is built: wait for the hierarchy's tab.
    constexpr int TabStrip = 28;
    const auto shown = display.WaitForWindow(title);
    ASSERT_TRUE(shown) << editor.Output();
    EXPECT_TRUE(WaitUntil([&] { return textColumns(textRows(display, *shown, TabStrip, 120)) > 10; },
                          std::chrono::seconds(20), std::chrono::milliseconds(250)));
    const auto window = settledWindow(display, Top, Height, Column, title);
    ASSERT_TRUE(window) << editor.Output();
    const int right = window->width - 360;
    EXPECT_LT(textColumns(textRows(display, *window, TabStrip, Column, right)), 3);
    // The rows start at the left edge: the sample's root entities "Level", "Terrain",
    // "Gem", "Player", "Sun", "Walker" and "Pickup Chime".
    const auto hierarchyRows = textLines(display, *window, 4, Top, 120, Height);
    ASSERT_EQ(hierarchyRows.size(), 7u) << editor.Output();

    // Selecting "Sun" opens the inspector docked on the right, with the entity's
    // name and its components' headers and fields.
    const int sunRow = (hierarchyRows[4].first + hierarchyRows[4].second) / 2;
    ASSERT_TRUE(PrivateDisplay::Xdotool(
        {"mousemove", std::to_string(window->x + 60), std::to_string(window->y + sunRow), "click", "1"}));
    // A slow frame may come between the click and the inspector: wait for its tab.
    EXPECT_TRUE(WaitUntil([&] { return textColumns(textRows(display, *window, TabStrip, Column, right)) > 10; },
                          std::chrono::seconds(20), std::chrono::milliseconds(250)));
    ASSERT_TRUE(settledWindow(display, Top, Height, window->width, title));
    // The name, the Transform's header and its three rows at least (until then the
    // views reach the right edge and the column shows the scene).
    EXPECT_GE(textLines(display, *window, right, Top, Column, Height).size(), 5u);
    // The hierarchy is still where it was.
    EXPECT_EQ(textLines(display, *window, 4, Top, 120, Height).size(), 7u);
    EXPECT_EQ(editor.Terminate(), 0);
}

namespace {

// The colour the scene views clear to, and the windows' background of the shipped style.
constexpr std::array<std::uint8_t, 3> SceneBackground = {46, 54, 59};
constexpr std::array<std::uint8_t, 3> WindowBackground = {30, 33, 38};

bool near(const std::array<std::uint8_t, 3>& a, const std::array<std::uint8_t, 3>& b, int tolerance)
{
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > tolerance)
            return false;
    return true;
}

} // namespace

TEST_F(SmallScreen, SampleOpensDockedWithItsSceneDrawnInTheEditTab)
{
    const fs::path sample = home / "sample";
    fs::copy(fs::path(CORVANTIS_SOURCE_DIR) / "examples/sample", sample, fs::copy_options::recursive);
    EditorProcess editor(home.Path(),
                         {"--no-splash", "--project", (sample / "project.corvantis").string(), "--scene", "Main"});
    ASSERT_TRUE(editor.WaitForOutput(FirstFrame)) << editor.Output();
    // Below the menu bar, whose frame rate changes all the time.
    const auto window = settledWindow(display, 40, 680, 1280, "Corvantis Engine - Corvantis Sample");
    ASSERT_TRUE(window) << editor.Output();
    // A first start opens the window over the whole screen, however large it was made.
    EXPECT_EQ(window->width, 1280);
    EXPECT_EQ(window->height, 720);
    const int width = window->width;
    const int height = window->height;

    // The middle of the Edit tab's image: the scene's entities in many colours on
    // the scene's background, and nothing of another window over it.
    // Between the hierarchy on the left and the inspector on the right.
    const int left = width / 4, top = height / 5, right = width * 3 / 4, bottom = height * 3 / 5;
    const Pixels image = display.Capture(window->x + left, window->y + top, right - left, bottom - top);
    ASSERT_FALSE(image.empty());
    std::set<std::array<std::uint8_t, 3>> colours(image.begin(), image.end());
    const auto count = [&](const std::array<std::uint8_t, 3>& colour, int tolerance) {
        return std::count_if(image.begin(), image.end(), [&](const auto& p) { return near(p, colour, tolerance); });
    };
    EXPECT_GT(colours.size(), 64u) << "the scene's entities";
    EXPECT_GT(count(SceneBackground, 2), static_cast<long>(image.size() / 5)) << "the scene's background";
    EXPECT_LT(count(WindowBackground, 1), static_cast<long>(image.size() / 100)) << "a window over the scene";

    // The logs docked along the bottom: a strip of tab titles below the views.
    int bestText = 0;
    for (int y = height * 2 / 3; y < height * 4 / 5; y += 2)
        bestText = std::max(bestText, textColumns(textRows(display, *window, y, width / 2)));
    EXPECT_GT(bestText, 60) << "the tab strip of the bottom dock";
    EXPECT_GT(textColumns(menuBarRows(display, *window, 300)), 20) << "the menu bar";
    // Nothing the first frames do calls a library that is loaded at its first use.
    if (LazyLibrariesBuilt) {
        EXPECT_THAT(MappedLazyLibraries(editor.Pid()), testing::IsEmpty());
    }

    EXPECT_EQ(editor.Terminate(), 0) << editor.Output();
}

// File > New Project, a name and a folder typed into the wizard and Enter: the
// project is made there with its first scene, and the editor opens it.
TEST_F(SmallScreen, NewProjectThroughTheWizardIsCreatedAndOpened)
{
    const fs::path projects = home / "projects";
    fs::create_directories(projects);
    writeSettings(home.Path(), 1280, 720);
    nlohmann::json settings = nlohmann::json::parse(TempDir::ReadFile(settingsFolder / "settings.json"));
    settings["defaultProjectPath"] = projects.string();
    TempDir::WriteFile(settingsFolder / "settings.json", settings.dump(2));

    EditorProcess editor(home.Path(), {"--no-splash"});
    ASSERT_TRUE(editor.WaitForOutput(FirstFrame)) << editor.Output();
    const auto window = settledWindow(display, 0, MenuBarHeight, 300);
    ASSERT_TRUE(window) << editor.Output();
    const auto clickAt = [&](int x, int y) {
        return PrivateDisplay::Xdotool(
            {"mousemove", "--sync", std::to_string(window->x + x), std::to_string(window->y + y), "click", "1"});
    };
    // "File" opens its menu; "New Project" is its first item.
    ASSERT_TRUE(clickAt(20, 10));
    ASSERT_TRUE(settledWindow(display, 0, 60, 300));
    const Pixels before = display.Capture(window->x + 100, window->y + 200, 200, 1);
    ASSERT_TRUE(clickAt(60, 33));
    // The modal wizard dims the editor behind it, and takes typing in its name
    // field at once (its text cursor blinks, so the screen never settles).
    ASSERT_TRUE(WaitUntil([&] { return display.Capture(window->x + 100, window->y + 200, 200, 1) != before; },
                          std::chrono::seconds(20), std::chrono::milliseconds(200)));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_TRUE(PrivateDisplay::Xdotool({"type", "--delay", "60", "Demo"}));
    // The folder starts empty, which the wizard says in red right below the
    // folder's field ("Invalid File Path!"): once the name is in, that is the one
    // red line, and a click above it lands in the field.
    constexpr std::array<std::uint8_t, 3> InvalidRed = {230, 125, 128};
    constexpr int Left = 320, Top = 200, Width = 640, Height = 300;
    int redX = 0, redY = 0;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const Pixels pixels = display.Capture(window->x + Left, window->y + Top, Width, Height);
            int count = 0, first = INT_MAX, last = 0;
            long sumX = 0, sumY = 0;
            for (std::size_t i = 0; i < pixels.size(); ++i) {
                if (!near(pixels[i], InvalidRed, 3))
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
    // Held over several frames, so that a frame sees it down.
    ASSERT_TRUE(PrivateDisplay::Xdotool({"keydown", "Return", "sleep", "0.5", "keyup", "Return"}));

    const auto opened = display.WaitForWindow("Corvantis Engine - Demo");
    EXPECT_TRUE(opened) << editor.Output();
    const fs::path projectFile = projects / "Demo" / "project.corvantis";
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(projectFile); }, std::chrono::seconds(10))) << editor.Output();
    const nlohmann::json project = nlohmann::json::parse(TempDir::ReadFile(projectFile));
    EXPECT_EQ(project["name"], "Demo");
    ASSERT_EQ(project["paths"]["scenes"].size(), 1u);
    EXPECT_TRUE(fs::is_regular_file(projects / "Demo" / project["paths"]["scenes"][0].get<std::string>()));
    EXPECT_EQ(editor.Terminate(), 0) << editor.Output();
    const nlohmann::json recents = nlohmann::json::parse(TempDir::ReadFile(settingsFolder / "recents.json"));
    EXPECT_EQ(recents["projects"][0]["path"], projectFile.string());
}

namespace {

constexpr std::array<std::uint8_t, 3> PlayerBlue = {61, 123, 217};
constexpr std::array<std::uint8_t, 3> ArrowRed = {230, 70, 70};
constexpr const char* PlayerFile = "data/entities/1c2a61f0-6a7f-4757-8835-aaff44ad6f78.json";

struct Blob {
    int count = 0;
    int x = 0; // centre, screen pixels
    int y = 0;
    int right = 0;
};

// Where pixels of one colour lie in a captured rectangle at (left, top).
Blob findColour(const Pixels& pixels, int left, int top, int width, const std::array<std::uint8_t, 3>& colour)
{
    Blob blob;
    long sumX = 0, sumY = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (!near(pixels[i], colour, 3))
            continue;
        const int x = left + static_cast<int>(i) % width;
        const int y = top + static_cast<int>(i) / width;
        ++blob.count;
        sumX += x;
        sumY += y;
        blob.right = std::max(blob.right, x);
    }
    if (blob.count > 0) {
        blob.x = static_cast<int>(sumX / blob.count);
        blob.y = static_cast<int>(sumY / blob.count);
    }
    return blob;
}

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
        while (end < row.size() && !near(row[end], background, 1))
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
    const auto window = settledWindow(display, 40, 680, 1280, "Corvantis Engine - Corvantis Sample");
    ASSERT_TRUE(window) << editor.Output();
    const int left = window->x + 20, top = window->y + 120, width = window->width - 40, height = 330;
    const auto player = [&] {
        return findColour(display.Capture(left, top, width, height), left, top, width, PlayerBlue);
    };

    // Zoom out about the middle of the image until the whole player shows above the
    // status line; one wheel step per frame.
    ASSERT_TRUE(pointerTo(window->x + window->width / 2, window->y + 260));
    for (int i = 0; i < 16; ++i) {
        ASSERT_TRUE(PrivateDisplay::Xdotool({"click", "4"}));
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
    }
    Blob before;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const Blob now = player();
            const bool still = now.count > 400 && now.x == before.x && now.y == before.y;
            before = now;
            return still;
        },
        std::chrono::seconds(20), std::chrono::milliseconds(400)))
        << "the player in view, " << before.count << " pixels";

    // Left Ctrl held over the player, then the left button: the gizmo appears on it.
    ASSERT_TRUE(pointerTo(before.x, before.y));
    ASSERT_TRUE(PrivateDisplay::Xdotool({"keydown", "Control_L"}));
    ASSERT_TRUE(display.WaitForKeysDown({"Control_L"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(PrivateDisplay::Xdotool({"mousedown", "1"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    ASSERT_TRUE(PrivateDisplay::Xdotool({"mouseup", "1"}));
    ASSERT_TRUE(PrivateDisplay::Xdotool({"keyup", "Control_L"}));
    Blob arrow;
    ASSERT_TRUE(WaitUntil(
        [&] {
            arrow = findColour(display.Capture(before.x, before.y - 4, 200, 9), before.x, before.y - 4, 200, ArrowRed);
            return arrow.count > 40;
        },
        std::chrono::seconds(20), std::chrono::milliseconds(250)))
        << editor.Output();

    // Press on the X arrow's shaft, nudge it until the player follows, then drag on.
    const int pressX = arrow.right - 15;
    ASSERT_TRUE(pointerTo(pressX, before.y));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(PrivateDisplay::Xdotool({"mousedown", "1"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    ASSERT_TRUE(pointerTo(pressX + 10, before.y));
    ASSERT_TRUE(WaitUntil([&] { return player().x >= before.x + 6; }, std::chrono::seconds(20),
                          std::chrono::milliseconds(200)));
    constexpr int Distance = 150;
    for (int step = 2; step <= 10; ++step) {
        ASSERT_TRUE(pointerTo(pressX + Distance * step / 10, before.y));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    Blob after;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const Blob now = player();
            const bool still = now.x == after.x && now.x > before.x + Distance / 2;
            after = now;
            return still;
        },
        std::chrono::seconds(20), std::chrono::milliseconds(400)));
    ASSERT_TRUE(PrivateDisplay::Xdotool({"mouseup", "1"}));
    // The player followed the pointer along x only.
    EXPECT_NEAR(after.x - before.x, Distance, 6);
    EXPECT_NEAR(after.y, before.y, 2);

    // Play writes the scene: the player's file holds the new position.
    const auto play = firstMenuBarButton(display, *window);
    ASSERT_TRUE(play);
    ASSERT_TRUE(pointerTo(play->first, play->second));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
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
