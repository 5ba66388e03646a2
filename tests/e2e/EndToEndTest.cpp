#include "EditorProcess.h"

#include "app/config/EngineConfigStruct.h"
#include "app/platform/PrivateDisplay.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr const char* FirstFrame = "First frame presented";

using Pixels = std::vector<std::array<std::uint8_t, 3>>;

int brightness(const std::array<std::uint8_t, 3>& pixel) { return (pixel[0] + pixel[1] + pixel[2]) / 3; }

// Columns of a one-pixel row that hold text drawn light on the dark menu bar.
int textColumns(const Pixels& row)
{
    return static_cast<int>(std::count_if(row.begin(), row.end(), [](const auto& p) { return brightness(p) > 140; }));
}

// Any pixel of the rows from y to y + height within the columns that is light.
Pixels menuBarRows(const PrivateDisplay& display, const PrivateDisplay::WindowInfo& window, int width)
{
    // The bar's text sits in its middle rows; several rows catch every glyph.
    Pixels merged(width, {0, 0, 0});
    for (int y = 4; y < 15; ++y) {
        const Pixels row = display.Capture(window.x, window.y + y, width, 1);
        for (int x = 0; x < width && x < static_cast<int>(row.size()); ++x)
            if (brightness(row[x]) > brightness(merged[x]))
                merged[x] = row[x];
    }
    return merged;
}

void writeSettings(const fs::path& configHome, int width, int height)
{
    Corvantis::EngineConfigStruct settings;
    settings.windowPos = {-1, 0, 0, width, height, false};
    fs::create_directories(configHome / "corvantis-engine");
    TempDir::WriteFile(configHome / "corvantis-engine" / "settings.json", nlohmann::json(settings).dump(2));
}

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(display.Ok()); }

    PrivateDisplay display;
    TempDir home;
    fs::path settingsFolder = home / "corvantis-engine";
};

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
        const auto window = display.WaitForWindow("Corvantis Engine");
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
