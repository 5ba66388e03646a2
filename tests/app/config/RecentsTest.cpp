#include "app/config/Recents.h"
#include "support/LogCapture.h"
#include "support/SettingsFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <iterator>
#include <string>
#include <utility>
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

// A project path is bytes: one that is not UTF-8 (a folder named in Latin-1) is
// stored so that it comes back byte for byte, while UTF-8 paths are written as
// they always were, and lists written before read the same.
TEST(Recents, PathsComeBackByteForByte)
{
    SettingsFolder settings;
    Recents& recents = Recents::Get();
    ASSERT_TRUE(recents.Load(nullptr));
    struct Case {
        std::string path;
        std::string stored;
    };
    const Case cases[] = {
        {"/p/caf\xc3\xa9/project.corvantis", "/p/caf\xc3\xa9/project.corvantis"},
        {"/p/100%/project.corvantis", "/p/100%/project.corvantis"},
        {"/p/caf\xe9/project.corvantis", "file:///p/caf%E9/project.corvantis"},
        {"/p/caf\xe9 100%/\xc3\xa9\xff/project.corvantis", "file:///p/caf%E9 100%25/\xc3\xa9%FF/project.corvantis"},
        // A relative path of an older list that happens to look like the stored form.
        {"file://old/project.corvantis", "file://file://old/project.corvantis"},
    };
    std::vector<RecentProject> written;
    for (const Case& test : cases)
        written.push_back({"P", "aaaaaaaa-0000-4000-8000-00000000000" + std::to_string(written.size()), test.path});
    Recents::GetData().projects = written;
    ASSERT_TRUE(recents.Save());

    const nlohmann::json file = nlohmann::json::parse(TempDir::ReadFile(settings / "recents.json"));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(file["projects"][i]["path"], cases[i].stored) << i;
    Recents::GetData() = {};
    ASSERT_TRUE(recents.Load(nullptr));
    EXPECT_EQ(Recents::GetData().projects, written);

    // Escapes that name no byte, or the zero byte no path holds, stay as written.
    TempDir::WriteFile(settings / "recents.json", R"({"projects": [{"name": "P", "uuid": "u",
        "path": "file:///p/%e9%zz%00%4"}], "version": 1})");
    ASSERT_TRUE(recents.Load(nullptr));
    ASSERT_EQ(Recents::GetData().projects.size(), 1u);
    EXPECT_EQ(Recents::GetData().projects[0].path, "/p/\xe9%zz%00%4");
}

// A project given by a relative path is listed by its absolute one, without "."
// steps: the working folder may differ when the list is next read.
TEST(Recents, RelativePathsAreListedAbsolute)
{
    SettingsFolder settings;
    Recents& recents = Recents::Get();
    ASSERT_TRUE(recents.Load(nullptr));
    const std::filesystem::path working = std::filesystem::current_path();
    for (const auto& [given, expected] : {std::pair<std::string, std::filesystem::path>{
                                              "./Demo/./project.corvantis", working / "Demo/project.corvantis"},
                                          {"project.corvantis", working / "project.corvantis"},
                                          {"/a/../b/project.corvantis", "/a/../b/project.corvantis"}}) {
        recents.AddProject({"Demo", "dddddddd-0000-4000-8000-000000000004", given});
        EXPECT_EQ(Recents::GetData().projects.front().path, expected.string()) << given;
    }
}
