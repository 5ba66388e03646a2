/*
 * Drives the Preferences window in a headless GUI against a temporary settings folder. It covers
 * the tree of panes, each form row's effect on the engine settings and on settings.json after
 * Save, restart markers, colour packing, desktop integration files, the plugins table, and picking
 * an audio output device. The fixture points XDG_DATA_HOME at a temporary folder, loads the
 * settings, opens the window and draws it. The helpers click or type into items by ImGui label and
 * then draw two frames so the change shows. Audio tests run in a fresh process, and the device
 * index rule is tested as a plain function.
 */
#include "editor/Preferences.h"
#include "app/config/EngineConfig.h"
#include "app/gui/GuiManager.h"
#include "app/gui/components/RestartMarker.h"
#include "app/platform/SystemIntegration.h"
#include "simulation/audio/AudioDevice.h"
#include "support/AudioCapture.h"
#include "support/DrawnText.h"
#include "support/FreshProcess.h"
#include "support/ImGuiHeadless.h"
#include "support/LogCapture.h"
#include "support/SettingsFolder.h"
#include "support/TempDir.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>

using Corvantis::EngineConfig;
using Corvantis::EngineConfigStruct;
using Corvantis::Audio::AudioDevice;
using Corvantis::GUI::Preferences;

namespace {

class PreferencesTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The integration test expects the launcher and MIME files under this folder, so every
        // test points the variable at its own temporary one.
        setenv("XDG_DATA_HOME", desktopData.Path().c_str(), 1);
        // Loads the engine settings the window edits; the tests later compare them with
        // settings.json in the settings folder.
        ASSERT_TRUE(EngineConfig::Get().Load(nullptr));
        preferences.open = true;
        // Three frames let the window lay out before any item is looked up by position.
        gui.Frames(3, frame);
    }

    const std::string window = Preferences::Title();

    void choose(const std::string& leaf)
    {
        ASSERT_TRUE(gui.ClickItem(window, leaf, frame)) << leaf;
        gui.Frames(2, frame);
    }

    void click(const std::string& label)
    {
        ASSERT_TRUE(gui.ClickItem(window, label, frame)) << label;
        gui.Frames(2, frame);
    }

    void typeInto(const std::string& label, const char* text)
    {
        ASSERT_TRUE(gui.ClickItem(window, label, frame)) << label;
        // ReplaceText types into the field the click focused, replacing its contents.
        gui.ReplaceText(text, frame);
        gui.Frames(2, frame);
    }

    // Opens the output device combo and picks the device.
    void pickOutput(const std::string& device)
    {
        ASSERT_TRUE(gui.ClickItem(window, "Output device", frame));
        gui.Frames(1, frame);
        // ImGui names the first open combo's popup "##Combo_00", so the device is clicked inside
        // that window.
        ASSERT_TRUE(gui.ClickItem("##Combo_00", device, frame)) << device;
        gui.Frames(2, frame);
    }

    // Presses "Save" and reads "settings.json" back.
    nlohmann::json saveAndRead()
    {
        click("Save");
        return nlohmann::json::parse(TempDir::ReadFile(settings / "settings.json"));
    }

    // Members are initialised in declaration order, so the settings and desktop folders exist
    // before the GUI and the window are made.
    SettingsFolder settings;
    TempDir desktopData;
    ImGuiHeadless gui;
    // Made before the window is first drawn, so its hooks see every frame.
    DrawnText text{Preferences::Title()};
    Preferences preferences;
    std::function<void()> frame = [this] { preferences.Draw(); };
};

} // namespace

TEST_F(PreferencesTest, TreeListsEveryPaneAndALeafShowsItsPane)
{
    // No pane is chosen until a leaf is clicked.
    EXPECT_TRUE(preferences.splitter.selectedPane.empty());
    for (const char* node : {"General", "User Interface", "Audio", "Advanced"})
        EXPECT_TRUE(gui.FindItem(window, node)) << node;
    // Each pair is a tree label and the splitter key of the pane it selects.
    const std::vector<std::pair<std::string, std::string>> leaves = {
        {"Logging", "logging"},
        {"Projects", "projects"},
        {"System Integration", "systemIntegration"},
        {"Loaded Plugins", "plugins"},
        {"Appearance", "appearance"},
        {"Workspaces", "workspaces"},
        {"Project Browser", "projectBrowser"},
        {"Localization", "localization"},
        {"Input/Output", "input/output"},
        {"Graphics", "graphics"},
    };
    for (const auto& [leaf, pane] : leaves) {
        choose(leaf);
        EXPECT_EQ(preferences.splitter.selectedPane, pane) << leaf;
        EXPECT_TRUE(preferences.splitter.panes.at(pane).draw) << pane;
    }
    // The graphics pane's first row, shown only while that pane is chosen.
    EXPECT_TRUE(gui.FindItem(window, "##System1"));
    choose("Logging");
    EXPECT_FALSE(gui.FindItem(window, "##System1"));
    EXPECT_TRUE(gui.FindItem(window, "##Log Level1"));
}

// Every form row edits its setting in place, and "Save" writes it to the file.
TEST_F(PreferencesTest, EveryRowChangesItsSettingAndSaveWritesIt)
{
    struct Case {
        const char* leaf;
        std::function<void()> edit;
        std::function<bool(const EngineConfigStruct&)> changed;
        std::function<bool(const nlohmann::json&)> saved;
    };
    // Cases run in order on the same settings with no reset, so the single Save at the end writes
    // every change. The system scale row is unticked before the scale factor is typed, because
    // that field is disabled while system scale is on. 1.5 is exact as both float and double, so
    // the equality checks hold.
    const std::vector<Case> cases = {
        {"Logging",
         [&] {
             click("##Log Level1");
             // Choosing "Off" is expected to store 6, which is spdlog's off level.
             ASSERT_TRUE(gui.ClickItem("##Combo_00", "Off", frame));
         },
         [](const auto& s) { return s.logLevel == 6; }, [](const auto& j) { return j["logLevel"] == 6; }},
        {"Projects", [&] { typeInto("##Default Project Path1", "/srv/games"); },
         [](const auto& s) { return s.defaultProjectPath == "/srv/games"; },
         [](const auto& j) { return j["defaultProjectPath"] == "/srv/games"; }},
        {"Projects", [&] { click("##Show Welcome Screen on Startup2"); },
         [](const auto& s) { return !s.appearance.showWelcomeScreen; },
         [](const auto& j) { return j["appearance"]["showWelcomeScreen"] == false; }},
        {"Appearance", [&] { typeInto("##Theme File2", "dark.txt"); },
         [](const auto& s) { return s.appearance.themeFile == "dark.txt"; },
         [](const auto& j) { return j["appearance"]["themeFile"] == "dark.txt"; }},
        {"Appearance", [&] { click("##Use system scale cactor6"); },
         [](const auto& s) { return !s.appearance.useSystemScaleFactor; },
         [](const auto& j) { return j["appearance"]["useSystemScaleFactor"] == false; }},
        {"Appearance", [&] { ASSERT_TRUE(gui.TypeIntoItem(window, "##Scale Factor5", "1.5", frame)); },
         [](const auto& s) { return s.appearance.scaleFactor == 1.5f; },
         [](const auto& j) { return j["appearance"]["scaleFactor"] == 1.5; }},
        {"Appearance", [&] { click("##Invert message box button order7"); },
         [](const auto& s) { return s.appearance.alternativeButtonOrder; },
         [](const auto& j) { return j["appearance"]["alternativeButtonOrder"] == true; }},
        {"Appearance", [&] { click("##Use native menu bar on macOS8"); },
         [](const auto& s) { return !s.appearance.useNativeMenubar; },
         [](const auto& j) { return j["appearance"]["useNativeMenubar"] == false; }},
        {"Workspaces", [&] { click("Automatic Workspace Switching"); },
         [](const auto& s) { return !s.appearance.automaticWorkspaceSwitching; },
         [](const auto& j) { return j["appearance"]["automaticWorkspaceSwitching"] == false; }},
        {"Localization", [&] { typeInto("##Language1", "de"); },
         [](const auto& s) { return s.appearance.language == "de"; },
         [](const auto& j) { return j["appearance"]["language"] == "de"; }},
        {"Graphics", [&] { typeInto("##System1", "vulkan"); },
         [](const auto& s) { return s.interface.graphicsSystem == "vulkan"; },
         [](const auto& j) { return j["interface"]["graphicsSystem"] == "vulkan"; }},
        {"Graphics", [&] { typeInto("##Version2", "4.6"); },
         [](const auto& s) { return s.interface.graphicsVersion == "4.6"; },
         [](const auto& j) { return j["interface"]["graphicsVersion"] == "4.6"; }},
    };
    for (const Case& c : cases) {
        choose(c.leaf);
        c.edit();
        gui.Frames(2, frame);
        // Checked right after each edit and before Save, so each row must change the setting in
        // place.
        EXPECT_TRUE(c.changed(EngineConfig::GetData())) << c.leaf << ": " << nlohmann::json(EngineConfig::GetData());
    }
    const nlohmann::json written = saveAndRead();
    for (const Case& c : cases)
        EXPECT_TRUE(c.saved(written)) << c.leaf << ": " << written.dump();
    // Read back by the settings document itself.
    EngineConfig::GetData() = EngineConfigStruct{};
    // The data was reset to defaults just before this, so each check passes only if the file
    // carries the value.
    ASSERT_TRUE(EngineConfig::Get().Load(nullptr));
    for (const Case& c : cases)
        EXPECT_TRUE(c.changed(EngineConfig::GetData())) << c.leaf;
}

TEST_F(PreferencesTest, RestartRowsAreMarkedAndScaleFollowsTheSystemSwitchNextFrame)
{
    choose("Appearance");
    // Disabled while the system scale switch is on, as it is at start.
    EXPECT_EQ(gui.ItemEnabled(window, "##Scale Factor5"), false);
    // Detached viewports do not exist in this build: the row cannot be changed.
    EXPECT_EQ(gui.ItemEnabled(window, "##ImGui Viewports1"), false);
    EXPECT_TRUE(text.Contains("not available in this build")) << text.Text();
    EXPECT_TRUE(text.Contains(Corvantis::GUI::Components::RestartMarkerText())) << text.Text();
    const float scale = EngineConfig::GetData().appearance.scaleFactor;
    click("##Use system scale cactor6");
    // Unticking the switch enables the field but leaves the stored factor as it was.
    EXPECT_EQ(gui.ItemEnabled(window, "##Scale Factor5"), true);
    EXPECT_EQ(EngineConfig::GetData().appearance.scaleFactor, scale);

    choose("Logging");
    // Logging rows carry the restart marker too; Project Browser rows carry none.
    EXPECT_TRUE(text.Contains(Corvantis::GUI::Components::RestartMarkerText())) << text.Text();
    choose("Project Browser");
    EXPECT_FALSE(text.Contains(Corvantis::GUI::Components::RestartMarkerText())) << text.Text();
}

// Colours are packed into the low 32 bits (red lowest), upper bits zero; a change
// made elsewhere after the pane was first drawn is what the pane edits, not a
// stale copy of it.
TEST_F(PreferencesTest, ColourRowsWritePackedColoursOverTheCurrentSetting)
{
    choose("Appearance");
    // Set after the first draw. The red edit must start from this value, keeping its top byte.
    EngineConfig::GetData().appearance.backgroundColor = 0xFF000000; // opaque black, set elsewhere
    gui.Frames(2, frame);
    ASSERT_TRUE(gui.TypeIntoItem(window, "##X", "255", frame));
    gui.Frames(2, frame);
    // With red in the lowest byte, 0xFF000000 with red set to 255 gives 0xFF0000FF. The JSON holds
    // the same number, with nothing above 32 bits.
    EXPECT_EQ(EngineConfig::GetData().appearance.backgroundColor, 0xFF0000FFll);
    EXPECT_EQ(saveAndRead()["appearance"]["backgroundColor"], 0xFF0000FFll);

    choose("Project Browser");
    EngineConfig::GetData().projectBrowser.colorData = 0xFF000000;
    gui.Frames(2, frame);
    // The pane has three colour rows, each with a green field; the middle one edits colorData.
    const auto greens = gui.FindItems(window, "##Y");
    ASSERT_EQ(greens.size(), 3u);
    // Ctrl+click turns an ImGui drag field into a text input, which ReplaceText then fills.
    gui.Key(GLFW_KEY_LEFT_CONTROL, true);
    gui.Click(greens[1].GetCenter().x, greens[1].GetCenter().y, frame);
    gui.Key(GLFW_KEY_LEFT_CONTROL, false);
    gui.ReplaceText("255", frame);
    gui.Frames(2, frame);
    // Green is the second byte, so 0xFF000000 becomes 0xFF00FF00. The other two colours must stay
    // at their defaults.
    EXPECT_EQ(EngineConfig::GetData().projectBrowser.colorData, 0xFF00FF00ll);
    const Corvantis::ProjectBrowserSettings defaults;
    EXPECT_EQ(EngineConfig::GetData().projectBrowser.colorAssets, defaults.colorAssets);
    EXPECT_EQ(EngineConfig::GetData().projectBrowser.colorSrc, defaults.colorSrc);
}

TEST_F(PreferencesTest, AddIntegrationsTakesTheTickedKindsOnly)
{
    choose("System Integration");
    const auto launcher = desktopData / "applications" / SystemIntegration::LauncherEntry;
    const auto mimePackage = desktopData / "mime" / "packages" / SystemIntegration::MimePackage;
    // These two clicks leave neither kind ticked, so Add Integrations writes no file.
    click("File Associations");
    click("Launcher");
    click("Add Integrations");
    EXPECT_FALSE(std::filesystem::exists(launcher));
    EXPECT_FALSE(std::filesystem::exists(mimePackage));
    // Ticking Launcher alone writes only the launcher entry.
    click("Launcher");
    click("Add Integrations");
    EXPECT_TRUE(std::filesystem::exists(launcher));
    EXPECT_FALSE(std::filesystem::exists(mimePackage));
}

TEST_F(PreferencesTest, PluginsPaneCountsNoPluginsAboveAnEmptyTable)
{
    choose("Loaded Plugins");
    EXPECT_TRUE(text.Contains("0 plugins loaded")) << text.Text();
    EXPECT_TRUE(text.Contains("File Name")) << text.Text();
    EXPECT_TRUE(text.Contains("Type")) << text.Text();
}

TEST(PreferencesAudio, ShownDeviceIsTheOneInUseElseAValidEarlierChoice)
{
    const std::vector<std::string> devices = {"Speakers", "Headphones", "HDMI"};
    struct Case {
        std::vector<std::string> devices;
        std::string inUse;
        int previous;
        int expected;
    };
    // The rule these cases trace: use the index of the device in use when it is listed; otherwise
    // use the previous index if it is in range; otherwise 0. With no devices the result is -1. For
    // example, "Gone" with a previous index of 7 over three devices gives 0.
    const std::vector<Case> cases = {
        {devices, "Headphones", 0, 1},
        {devices, "Gone", 2, 2},
        {devices, "Gone", 0, 0},
        {devices, "", 1, 1},
        // A previous index the list no longer has is ignored.
        {devices, "Gone", 7, 0},
        {devices, "Gone", -3, 0},
        {{}, "Speakers", 1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Preferences::ShownDeviceIndex(c.devices, c.inUse, c.previous), c.expected)
            << c.inUse << " " << c.previous;
}

namespace {
// The one output device the audio library lists under AudioCapture.
constexpr const char* WaveWriter = "Wave File Writer";
} // namespace

// The audio library's file writer is the one output, so that what happens does
// not depend on the machine's sound devices. It cannot be opened at start (a
// folder is where it writes), and can when it is picked: the pick switches to it.
TEST_F(PreferencesTest, ChoosingAnOutputDeviceSwitchesAndStoresIt)
{
    // The audio library reads its configuration once per process.
    RunInFreshProcess([this] {
        AudioCapture capture;
        // A folder at the capture file's path keeps the file writer from opening at start, so the
        // editor begins without sound.
        std::filesystem::create_directory(capture.File());
        LogCapture log;
        ASSERT_FALSE(AudioDevice::Get().IsOpen());
        // Removing the folder lets the writer open once it is picked.
        std::filesystem::remove(capture.File());
        ASSERT_EQ(AudioDevice::GetDevices(), std::vector<std::string>{WaveWriter});

        choose("Input/Output");
        EXPECT_TRUE(text.Contains("No device is open")) << text.Text();
        pickOutput(WaveWriter);
        EXPECT_TRUE(AudioDevice::Get().IsOpen());
        EXPECT_EQ(AudioDevice::Get().GetDeviceName(), WaveWriter);
        EXPECT_EQ(EngineConfig::GetData().audioOutputDevice, WaveWriter);
        EXPECT_TRUE(text.Contains(WaveWriter)) << text.Text();
        EXPECT_TRUE(log.Contains("Selected device: Wave File Writer", spdlog::level::info));
    });
}

// A listed device that cannot be opened (no sound card behind it) is neither
// stored nor shown as the output, and the log says so.
TEST_F(PreferencesTest, AnOutputDeviceThatCannotBeOpenedIsNeitherStoredNorShown)
{
    RunInFreshProcess([this] {
        AudioCapture capture;
        // The folder stays in place, so the picked writer cannot open.
        std::filesystem::create_directory(capture.File());
        LogCapture log;
        ASSERT_EQ(AudioDevice::GetDevices(), std::vector<std::string>{WaveWriter});

        choose("Input/Output");
        pickOutput(WaveWriter);
        EXPECT_FALSE(AudioDevice::Get().IsOpen());
        // Nothing is stored, and a save writes an empty device name.
        EXPECT_EQ(EngineConfig::GetData().audioOutputDevice, "");
        EXPECT_EQ(saveAndRead()["audioOutputDevice"], "");
        EXPECT_FALSE(text.Contains(WaveWriter)) << text.Text();
        EXPECT_TRUE(text.Contains("No device is open")) << text.Text();
        EXPECT_TRUE(
            log.Contains("Could not switch the audio output to 'Wave File Writer'; the editor stays without sound",
                         spdlog::level::err));
        EXPECT_FALSE(log.Contains("Selected device"));
    });
}
