#include "app/config/EditorFile.h"
#include "app/config/EngineConfig.h"
#include "app/config/Plugins.h"
#include "app/config/Recents.h"
#include "support/FileIdentity.h"
#include "support/NamedCase.h"
#include "support/SettingsFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Corvantis::EngineConfig;
using Corvantis::Plugins;
using Corvantis::Recents;

namespace {

// The names in the folder that are temporary files of a write.
std::vector<std::string> temporaries(const fs::path& folder)
{
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().find(".tmp-") != std::string::npos)
            found.push_back(entry.path().filename().string());
    }
    return found;
}

// One of the editor's own files in the settings folder, reached through its
// process-wide document.
struct Document : NamedCase {
    const char* fileName;
    std::function<bool()> load;
    // Changes the record so that the text given shows in the file, and saves it.
    std::function<bool()> changeAndSave;
    const char* changed;
    std::function<bool()> recreate;
};

const Document Documents[] = {
    {{"Settings"},
     "settings.json",
     [] { return EngineConfig::Get().Load(nullptr); },
     [] {
         EngineConfig::GetData().audioOutputDevice = "Linked Output";
         return EngineConfig::Get().Save();
     },
     "\"audioOutputDevice\": \"Linked Output\"",
     [] { return EngineConfig::Get().Recreate(); }},
    {{"RecentProjects"},
     "recents.json",
     [] { return Recents::Get().Load(nullptr); },
     [] {
         Recents::Get().AddProject({"Linked", "aaaaaaaa-0000-4000-8000-000000000001", "/p/linked/project.corvantis"});
         return Recents::Get().Save();
     },
     "\"path\": \"/p/linked/project.corvantis\"",
     [] { return Recents::Get().Recreate(); }},
    {{"PluginList"},
     "plugins.json",
     [] { return Plugins::Get().Load(nullptr); },
     [] {
         Plugins::GetData().plugins.push_back({"file:///r.git", "Linked", "1.2"});
         return Plugins::Get().Save();
     },
     "\"name\": \"Linked\"",
     [] { return Plugins::Get().Recreate(); }},
};

} // namespace

// People keep their settings in a repository of their own and link them into
// place. Each of the editor's own files in the settings folder, a link to the
// user's private file there, stays that link when it is saved: the file it leads to
// takes the change, beside itself, and stays private; no temporary file is left in
// either folder. Recreating the document sets the link aside as it stands and
// leaves the user's file as it is.
TEST(EditorFile, ALinkToTheUsersOwnFileIsFollowedAndTheFileStaysPrivate)
{
    const fs::perms privateFile = fs::perms::owner_read | fs::perms::owner_write;
    for (const Document& document : Documents) {
        SCOPED_TRACE(document.name);
        SettingsFolder settings;
        TempDir repository;
        const fs::path entry = settings / document.fileName;
        const fs::path users = repository / document.fileName;
        // The user's file, as a first run wrote it, moved into the repository.
        ASSERT_TRUE(document.load());
        fs::rename(entry, users);
        fs::permissions(users, privateFile);
        fs::create_symlink(users, entry);
        ASSERT_TRUE(document.load());

        ASSERT_TRUE(document.changeAndSave());
        EXPECT_TRUE(fs::is_symlink(entry));
        EXPECT_EQ(fs::read_symlink(entry), users);
        EXPECT_NE(TempDir::ReadFile(users).find(document.changed), std::string::npos) << TempDir::ReadFile(users);
        EXPECT_EQ(fs::status(users).permissions() & fs::perms::all, privateFile);
        EXPECT_EQ(temporaries(settings.Path()), std::vector<std::string>{});
        EXPECT_EQ(temporaries(repository.Path()), std::vector<std::string>{});

        const std::string kept = TempDir::ReadFile(users);
        const FileIdentity identity = FileIdentity::Of(users);
        ASSERT_TRUE(document.recreate());
        const fs::path aside = entry.string() + ".bak";
        EXPECT_TRUE(fs::is_symlink(aside));
        EXPECT_EQ(fs::read_symlink(aside), users);
        EXPECT_EQ(fs::symlink_status(entry).type(), fs::file_type::regular);
        EXPECT_EQ(TempDir::ReadFile(entry).find(document.changed), std::string::npos);
        EXPECT_EQ(TempDir::ReadFile(users), kept);
        EXPECT_TRUE(FileIdentity::Of(users) == identity);
    }
}
