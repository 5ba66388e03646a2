/*
 * Checks the process-wide engine settings document through EngineConfig::Get() and GetData(),
 * against the exact text a first run writes. That text is the default record plus one default
 * repository. The tests also cover the required keys, the numeric range checks made while reading,
 * and values that must read back unchanged. Each test opens a SettingsFolder whose "settings.json"
 * the document uses. The record is shared by every test, so a test resets it with {} before
 * reloading, to show that the file alone refills it.
 */
#include "app/config/EngineConfig.h"
#include "support/LogCapture.h"
#include "support/SettingsFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using Corvantis::EngineConfig;
using Corvantis::EngineConfigStruct;
using Json = nlohmann::json;

namespace {

// Nested keys are sorted at every level, indented by two spaces, with no trailing newline. The
// repository URL comes from the build's default package repository macro.
const std::string DefaultSettings = std::string("{\n"
                                                "  \"appearance\": {\n"
                                                "    \"alternativeButtonOrder\": false,\n"
                                                "    \"automaticWorkspaceSwitching\": true,\n"
                                                "    \"backgroundColor\": 8589934591,\n"
                                                "    \"language\": \"en\",\n"
                                                "    \"scaleFactor\": 1.0,\n"
                                                "    \"showWelcomeScreen\": true,\n"
                                                "    \"themeFile\": \"editorstyle.txt\",\n"
                                                "    \"useNativeMenubar\": true,\n"
                                                "    \"useSystemScaleFactor\": true,\n"
                                                "    \"viewports\": true\n"
                                                "  },\n"
                                                "  \"audioOutputDevice\": \"\",\n"
                                                "  \"defaultProjectPath\": \".\",\n"
                                                "  \"favouriteComponents\": [],\n"
                                                "  \"interface\": {\n"
                                                "    \"graphicsSystem\": \"opengl\",\n"
                                                "    \"graphicsVersion\": \"4.3\"\n"
                                                "  },\n"
                                                "  \"logLevel\": 2,\n"
                                                "  \"projectBrowser\": {\n"
                                                "    \"colorAssets\": 4279242858,\n"
                                                "    \"colorData\": 4281109100,\n"
                                                "    \"colorSrc\": 4284895275\n"
                                                "  },\n"
                                                "  \"repos\": [\n"
                                                "    {\n"
                                                "      \"depth\": 1,\n"
                                                "      \"gitUrl\": \"") +
    CORVANTIS_DEFAULT_PACKAGE_REPO +
    "\",\n"
    "      \"name\": \"default\"\n"
    "    }\n"
    "  ],\n"
    "  \"version\": 1,\n"
    "  \"windowPos\": {\n"
    "    \"height\": 600,\n"
    "    \"maximised\": true,\n"
    "    \"monitor\": -1,\n"
    "    \"width\": 800,\n"
    "    \"x\": 0,\n"
    "    \"y\": 0\n"
    "  }\n"
    "}";

// Every member of every object in the document, nested ones and those inside
// array elements included.
void collectKeys(const Json& value, const Json::json_pointer& at, std::vector<Json::json_pointer>& keys)
{
    // Objects add each member's pointer and then recurse into it. Arrays only recurse, so
    // "/repos/0/depth" is listed but "/repos/0" is not, since an element cannot be erased as a
    // key.
    if (value.is_object()) {
        for (const auto& [key, member] : value.items()) {
            keys.push_back(at / key);
            collectKeys(member, at / key, keys);
        }
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i)
            collectKeys(value[i], at / i, keys);
    }
}

} // namespace

TEST(EngineConfig, FirstRunWritesTheDefaultSettings)
{
    SettingsFolder settings;
    ASSERT_TRUE(EngineConfig::Get().Load(nullptr));
    EXPECT_EQ(TempDir::ReadFile(settings / "settings.json"), DefaultSettings);

    EngineConfigStruct expected;
    // The first run adds one repository named "default" with depth 1 to the default record.
    expected.repos.push_back({"default", CORVANTIS_DEFAULT_PACKAGE_REPO, 1});
    EXPECT_EQ(EngineConfig::GetData(), expected);

    // Read back as written, without a second default repository.
    EngineConfig::GetData() = {};
    // Reloading the existing file yields the same single repository: the default one is only added
    // when the file is created.
    ASSERT_TRUE(EngineConfig::Get().Load(nullptr));
    EXPECT_EQ(EngineConfig::GetData(), expected);
}

TEST(EngineConfig, EveryKeyIsRequired)
{
    SettingsFolder settings;
    ASSERT_TRUE(EngineConfig::Get().Load(nullptr));
    const Json defaults = Json::parse(DefaultSettings);
    std::vector<Json::json_pointer> keys;
    collectKeys(defaults, Json::json_pointer(), keys);
    // 34 keys: 11 for appearance, 3 for interface, 4 for projectBrowser, 4 for repos and its one
    // element, 7 for windowPos, and 5 more top-level keys.
    ASSERT_EQ(keys.size(), 34u);

    for (const auto& key : keys) {
        if (key.to_string() == "/version")
            continue; // counts as version 1 and then fails like the others, shown in the Config tests
        SCOPED_TRACE(key.to_string());
        Json document = defaults;
        // The key is erased from its parent, which for "/repos/0/depth" is the array element
        // itself.
        document[key.parent_pointer()].erase(key.back());
        const std::string text = document.dump(2);
        TempDir::WriteFile(settings / "settings.json", text);
        LogCapture log;

        EXPECT_FALSE(EngineConfig::Get().Load(nullptr));
        // The message names only the last part of the pointer, so "depth" rather than the full
        // path.
        EXPECT_TRUE(log.Contains("key '" + key.back() + "' not found", spdlog::level::err));
        EXPECT_EQ(TempDir::ReadFile(settings / "settings.json"), text);
    }
}

// Numbers are range-checked before they are converted: 1e300 into an int is
// undefined, and a negative size would wrap round.
TEST(EngineConfig, NumbersBeyondTheirFieldsAreRefused)
{
    SettingsFolder settings;
    ASSERT_TRUE(EngineConfig::Get().Load(nullptr));
    const Json defaults = Json::parse(DefaultSettings);
    // Each value lies outside what its field can hold. The expected log line names the key
    // concerned.
    const std::pair<const char*, Json> cases[] = {
        {"/version", 1e300},        {"/windowPos/width", 1e300},           {"/windowPos/x", -3e9},
        {"/logLevel", 4294967296u}, {"/appearance/backgroundColor", 1e19}, {"/appearance/scaleFactor", 1e300},
        {"/repos/0/depth", -1e10},
    };
    for (const auto& [pointer, value] : cases) {
        SCOPED_TRACE(pointer);
        Json document = defaults;
        document[Json::json_pointer(pointer)] = value;
        const std::string text = document.dump(2);
        TempDir::WriteFile(settings / "settings.json", text);
        LogCapture log;

        EXPECT_FALSE(EngineConfig::Get().Load(nullptr));
        const std::string key = Json::json_pointer(pointer).back();
        EXPECT_TRUE(log.Contains("is out of range for key '" + key + "'", spdlog::level::err));
        // A refused file is left exactly as written, so the user can still fix it by hand.
        EXPECT_EQ(TempDir::ReadFile(settings / "settings.json"), text);
    }
}

TEST(EngineConfig, ChangedSettingsReadBackExactly)
{
    SettingsFolder settings;
    auto& data = EngineConfig::GetData();
    ASSERT_TRUE(EngineConfig::Get().Load(nullptr));
    // Every group of the record gets a non-default value, so a field that fails to round-trip
    // changes the comparison below.
    data.appearance.scaleFactor = 1.1f;
    data.appearance.backgroundColor = 4278190080;
    data.appearance.language = "de";
    data.windowPos = {1, -20, 30, 1280, 720, false};
    data.logLevel = 0;
    // The repository name holds a two-byte UTF-8 sequence, split from "cial" only so the hex
    // escape ends where it should.
    data.repos.push_back({"Sp\xC3\xA9"
                          "cial",
                          "file:///srv/packages.git", 5});
    data.projectBrowser.colorSrc = 0xFF000000;
    data.favouriteComponents = {"Transform", "Audio Player"};
    data.audioOutputDevice = "Null Output";
    ASSERT_TRUE(EngineConfig::Get().Save());
    const EngineConfigStruct saved = data;

    // The float is written as the double it converts to.
    EXPECT_NE(TempDir::ReadFile(settings / "settings.json").find("\"scaleFactor\": 1.100000023841858,"),
              std::string::npos);
    // Clears the shared record so the reload has to fill every field from the file.
    data = {};
    ASSERT_TRUE(EngineConfig::Get().Load(nullptr));
    EXPECT_EQ(data, saved);
}

TEST(EngineConfig, RecreateDoesNotAddTheDefaultRepository)
{
    SettingsFolder settings;
    ASSERT_TRUE(EngineConfig::Get().Load(nullptr));
    ASSERT_TRUE(EngineConfig::Get().Recreate());
    // Recreate writes the plain defaults without the repository a first run adds, while the backup
    // keeps the first-run text.
    EXPECT_TRUE(EngineConfig::GetData().repos.empty());
    EXPECT_TRUE(Json::parse(TempDir::ReadFile(settings / "settings.json"))["repos"].empty());
    EXPECT_EQ(TempDir::ReadFile(settings / "settings.json.bak"), DefaultSettings);
}
