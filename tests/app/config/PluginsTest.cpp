/*
 * Checks the plugin list document: a missing file is written as an empty list at version 1.
 * Entries are read with the package keys name, repoUrl and version, and each of the three is
 * required.
 */
#include "app/config/Plugins.h"
#include "support/LogCapture.h"
#include "support/SettingsFolder.h"

#include <gtest/gtest.h>

#include <vector>

using Corvantis::Plugins;
using Corvantis::Project::Package;

TEST(Plugins, MissingListIsCreatedEmpty)
{
    SettingsFolder settings;
    ASSERT_TRUE(Plugins::Get().Load(nullptr));
    EXPECT_EQ(TempDir::ReadFile(settings / "plugins.json"), "{\n  \"plugins\": [],\n  \"version\": 1\n}");
}

TEST(Plugins, EntriesUseThePackageKeys)
{
    SettingsFolder settings;
    TempDir::WriteFile(
        settings / "plugins.json",
        R"({"version": 1, "plugins": [{"name": "Tiles", "repoUrl": "file:///r.git", "version": "1.2"}]})");
    ASSERT_TRUE(Plugins::Get().Load(nullptr));
    // Package's braced order is repoUrl, name, version, unlike the key order in the file.
    EXPECT_EQ(Plugins::GetData().plugins, (std::vector<Package>{{"file:///r.git", "Tiles", "1.2"}}));

    const std::string withoutVersion = R"({"version": 1, "plugins": [{"name": "Tiles", "repoUrl": "r"}]})";
    TempDir::WriteFile(settings / "plugins.json", withoutVersion);
    LogCapture log;
    EXPECT_FALSE(Plugins::Get().Load(nullptr));
    EXPECT_TRUE(log.Contains("key 'version' not found", spdlog::level::err));
    // The failed load keeps the one entry from the earlier successful load and leaves the file as
    // written.
    EXPECT_EQ(Plugins::GetData().plugins.size(), 1u);
    EXPECT_EQ(TempDir::ReadFile(settings / "plugins.json"), withoutVersion);
}
