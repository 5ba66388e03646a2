#include "app/config/Recents.h"
#include "support/LogCapture.h"
#include "support/SettingsFolder.h"

#include <gtest/gtest.h>

#include <vector>

using Corvantis::RecentProject;
using Corvantis::Recents;

TEST(Recents, ReopenedProjectMovesToTheFront)
{
    SettingsFolder settings;
    Recents& recents = Recents::Get();
    ASSERT_TRUE(recents.Load(nullptr));
    const RecentProject a{"A", "aaaaaaaa-0000-4000-8000-000000000001", "/p/a/project.corvantis"};
    const RecentProject b{"B", "bbbbbbbb-0000-4000-8000-000000000002", "/p/b/project.corvantis"};
    const RecentProject c{"C", "cccccccc-0000-4000-8000-000000000003", "/p/c/project.corvantis"};
    recents.AddProject(a);
    recents.AddProject(b);
    recents.AddProject(c);
    recents.AddProject(a);
    EXPECT_EQ(Recents::GetData().projects, (std::vector<RecentProject>{a, c, b}));

    // A copy of B elsewhere (same UUID) replaces B's entry; case matters in the UUID.
    const RecentProject copyOfB{"B copy", b.uuid, "/elsewhere/b/project.corvantis"};
    const RecentProject upperB{"B upper", "BBBBBBBB-0000-4000-8000-000000000002", "/u/project.corvantis"};
    recents.AddProject(copyOfB);
    recents.AddProject(upperB);
    EXPECT_EQ(Recents::GetData().projects, (std::vector<RecentProject>{upperB, copyOfB, a, c}));

    ASSERT_TRUE(recents.Save());
    const std::string text = TempDir::ReadFile(settings / "recents.json");
    EXPECT_TRUE(text.starts_with("{\n"
                                 "  \"projects\": [\n"
                                 "    {\n"
                                 "      \"name\": \"B upper\",\n"
                                 "      \"path\": \"/u/project.corvantis\",\n"
                                 "      \"uuid\""))
        << text;
    const auto saved = Recents::GetData();
    Recents::GetData() = {};
    ASSERT_TRUE(recents.Load(nullptr));
    EXPECT_EQ(Recents::GetData(), saved);
}

TEST(Recents, UnreadableListIsRecreatedWithBackup)
{
    SettingsFolder settings;
    const std::string broken = R"({"projects": [{"name": "A", "uuid": "x"}], "version": 1})";
    TempDir::WriteFile(settings / "recents.json", broken);
    LogCapture log;

    // What start-up does with a list that does not load.
    ASSERT_FALSE(Recents::Get().Load(nullptr));
    EXPECT_TRUE(log.Contains("Failed to load config file: recents.json.", spdlog::level::err));
    EXPECT_TRUE(log.Contains("key 'path' not found", spdlog::level::err));
    ASSERT_TRUE(Recents::Get().Recreate());

    EXPECT_EQ(TempDir::ReadFile(settings / "recents.json"), "{\n  \"projects\": [],\n  \"version\": 1\n}");
    EXPECT_EQ(TempDir::ReadFile(settings / "recents.json.bak"), broken);
    EXPECT_TRUE(Recents::GetData().projects.empty());
}
