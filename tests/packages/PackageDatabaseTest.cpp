#include "packages/PackageDatabase.h"
#include "support/GitWorkingCopy.h"
#include "support/LogCapture.h"
#include "support/SettingsFolder.h"
#include "support/TempDir.h"

#include <git2.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <thread>

namespace fs = std::filesystem;
using Corvantis::Repository;
using Corvantis::Packages::Package;
using Corvantis::Packages::PackageDatabase;

namespace {

std::string info(const std::string& name, const std::vector<std::string>& keywords,
                 const std::vector<std::string>& authors)
{
    return nlohmann::json{{"name", name}, {"keywords", keywords}, {"authors", authors}, {"version", "1.0"}}.dump(2);
}

class PackageDatabaseTest : public testing::Test {
protected:
    static fs::path workingCopy(const std::string& name) { return PackageDatabase::Folder() / name; }

    std::vector<std::string> packageNames()
    {
        std::lock_guard lock(database.databaseMutex);
        std::vector<std::string> names;
        for (const auto& [name, package] : database.index.Packages())
            names.push_back(name);
        return names;
    }

    std::vector<std::string> listedNames()
    {
        std::lock_guard lock(database.databaseMutex);
        std::vector<std::string> names;
        for (const Package& package : database.packageList)
            names.push_back(package.name);
        return names;
    }

    bool anyLineContains(const std::string& text) const { return log.Contains(text); }

    void expectAtRest()
    {
        const PackageDatabase::Status status = database.GetStatus();
        EXPECT_FALSE(status.busy);
        EXPECT_FALSE(status.cloning);
        EXPECT_TRUE(status.text.empty());
    }

    SettingsFolder settings;
    LogCapture log;
    PackageDatabase database;
};

} // namespace

TEST_F(PackageDatabaseTest, ClonesARepositoryAndIndexesItsPackages)
{
    GitWorkingCopy remote;
    remote.Write("README.md", "A file at the top is no category");
    remote.Write("tools/sprite-tools/info.json", info("sprite-tools", {"sprites", "2d"}, {"Ada", "Linus"}));
    remote.Write("tools/sprite-tools/README.md", "# Sprite tools");
    remote.Write("tools/notes.txt", "A file in a category is no package");
    remote.Write("tools/no-description/README.md", "No info.json here");
    remote.Write("tools/broken/info.json", R"({"name": "broken", "keywords": ["x"]})");
    remote.Write("tools/not-json/info.json", "{ this is not JSON");
    remote.Write("audio/mixer/info.json", info("mixer", {"audio", "2d"}, {}));
    remote.Write("audio/mixer/deeper/nested/info.json", info("nested", {"deep"}, {}));
    remote.CommitAll("Packages");

    database.refreshLocalDatabase({Repository{"main", remote.Url(), 1}});

    EXPECT_EQ(packageNames(), (std::vector<std::string>{"mixer", "sprite-tools"}));
    EXPECT_EQ(listedNames(), packageNames());
    {
        std::lock_guard lock(database.databaseMutex);
        const Package& sprites = database.index.Packages().at("sprite-tools");
        EXPECT_EQ(sprites.repo, "main");
        EXPECT_EQ(sprites.authors, (std::vector<std::string>{"Ada", "Linus"}));
        EXPECT_EQ(sprites.folder, workingCopy("main") / "tools" / "sprite-tools");
        EXPECT_EQ(database.index.Keywords().at("2d"), (std::vector<std::string>{"mixer", "sprite-tools"}));
    }

    // Unreadable descriptions are named with the library's reason; the rest is quiet.
    const std::string broken = (workingCopy("main") / "tools/broken/info.json").string();
    EXPECT_TRUE(log.Contains("Error reading " + broken + ": ", 4));
    EXPECT_TRUE(log.Contains("authors", 4));
    EXPECT_TRUE(log.Contains("Error reading " + (workingCopy("main") / "tools/not-json/info.json").string(), 4));
    EXPECT_EQ(log.Count("Error reading", 4), 2u);
    EXPECT_FALSE(log.Contains("no-description", 4));
    EXPECT_FALSE(log.Contains("Scanning directory: .git"));
    EXPECT_TRUE(log.Contains("History depth 1 of main is ignored", 1));
    EXPECT_TRUE(log.Contains("Index built successfully.", 2));

    // The summary: one line, the keyword index and every package without its folder.
    const std::string written = TempDir::ReadFile(workingCopy("main") / "index.json");
    EXPECT_EQ(written.find('\n'), std::string::npos);
    const nlohmann::json index = nlohmann::json::parse(written);
    EXPECT_EQ(index["index"]["sprites"], nlohmann::json({"sprite-tools"}));
    EXPECT_EQ(
        index["windows"]["mixer"],
        nlohmann::json::parse(R"({"Authors": [], "Keywords": ["audio", "2d"], "Name": "mixer", "Repo": "main"})"));
    EXPECT_EQ(index["windows"].size(), 2u);
    expectAtRest();
}

TEST_F(PackageDatabaseTest, ASecondRefreshBringsInWhatTheRemoteGained)
{
    GitWorkingCopy remote;
    remote.Write("tools/first/info.json", info("first", {"one"}, {"A"}));
    remote.CommitAll("First");
    const std::vector<Repository> repositories{{"main", remote.Url(), 0}};
    database.refreshLocalDatabase(repositories);
    ASSERT_EQ(packageNames(), (std::vector<std::string>{"first"}));
    {
        std::lock_guard lock(database.databaseMutex);
        database.packageList.front().marked = true;
    }

    remote.Write("tools/second/info.json", info("second", {"two"}, {"B"}));
    remote.Remove("tools/first");
    remote.CommitAll("Second replaces first");
    log.Clear();
    database.refreshLocalDatabase(repositories);

    EXPECT_TRUE(log.Contains("Beginning pull for main", 2));
    EXPECT_TRUE(log.Contains("Index deleted successfully.", 2));
    EXPECT_TRUE(log.Contains("Pull complete", 2));
    EXPECT_FALSE(log.Contains("Cloning"));
    EXPECT_EQ(packageNames(), (std::vector<std::string>{"second"}));
    EXPECT_FALSE(fs::exists(workingCopy("main") / "tools/first"));
    std::lock_guard lock(database.databaseMutex);
    ASSERT_EQ(database.packageList.size(), 1u);
    EXPECT_FALSE(database.packageList.front().marked);
}

TEST_F(PackageDatabaseTest, APackageOfALaterRepositoryReplacesOneOfTheSameName)
{
    GitWorkingCopy first;
    first.Write("tools/shared/info.json", info("shared", {"old"}, {"First"}));
    first.Write("tools/only-first/info.json", info("only-first", {"old"}, {}));
    first.CommitAll("First");
    GitWorkingCopy second;
    second.Write("tools/shared/info.json", info("shared", {"new"}, {"Second"}));
    second.CommitAll("Second");

    database.refreshLocalDatabase({{"first", first.Url(), 0}, {"second", second.Url(), 0}});

    {
        std::lock_guard lock(database.databaseMutex);
        EXPECT_EQ(database.index.Packages().at("shared").repo, "second");
        // Folders are scanned in file-name order.
        EXPECT_EQ(database.index.Keywords().at("old"), (std::vector<std::string>{"only-first", "shared"}));
        EXPECT_EQ(database.index.Keywords().at("new"), (std::vector<std::string>{"shared"}));
    }
    // The later summary covers what was indexed before it.
    const nlohmann::json index = nlohmann::json::parse(TempDir::ReadFile(workingCopy("second") / "index.json"));
    EXPECT_EQ(index["windows"].size(), 2u);
    EXPECT_EQ(index["windows"]["shared"]["Authors"], nlohmann::json({"Second"}));
}

TEST_F(PackageDatabaseTest, RefusesRepositoryNamesThatAreNoPlainFolderName)
{
    GitWorkingCopy remote;
    remote.Write("tools/fine/info.json", info("fine", {"ok"}, {}));
    remote.CommitAll("Packages");

    database.refreshLocalDatabase({{"../evil", remote.Url(), 0},
                                   {"", remote.Url(), 0},
                                   {"..", remote.Url(), 0},
                                   {"nested/name", remote.Url(), 0},
                                   {"good", remote.Url(), 0}});

    EXPECT_FALSE(fs::exists(settings.Path() / "evil"));
    EXPECT_FALSE(fs::exists(workingCopy("nested")));
    EXPECT_EQ(log.Count("is not a plain folder name", 4), 4u);
    EXPECT_TRUE(log.Contains("\"../evil\""));
    // The others go on.
    EXPECT_EQ(packageNames(), (std::vector<std::string>{"fine"}));
    std::vector<fs::path> copies(fs::directory_iterator(PackageDatabase::Folder()), fs::directory_iterator());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies.front().filename(), "good");
}

TEST_F(PackageDatabaseTest, LinksInARepositoryAreNotFollowed)
{
    TempDir outside;
    TempDir::WriteFile(outside / "tools/escaped/info.json", info("escaped", {"outside"}, {}));
    GitWorkingCopy remote;
    remote.Link("system", "/etc");
    remote.Link("outside", outside.Path() / "tools");
    remote.Link("tools/linked-package", outside.Path() / "tools/escaped");
    remote.Write("tools/linked-info/README.md", "The description is a link");
    remote.Link("tools/linked-info/info.json", outside.Path() / "tools/escaped/info.json");
    remote.Write("tools/real/info.json", info("real", {"inside"}, {}));
    remote.CommitAll("Links");

    database.refreshLocalDatabase({{"main", remote.Url(), 0}});

    ASSERT_TRUE(fs::is_symlink(workingCopy("main") / "system"));
    EXPECT_EQ(packageNames(), (std::vector<std::string>{"real"}));
    EXPECT_TRUE(log.Contains("Not following the link " + (workingCopy("main") / "system").string(), 3));
    EXPECT_TRUE(log.Contains("Not following the link " + (workingCopy("main") / "tools/linked-package").string(), 3));
    EXPECT_TRUE(log.Contains("Error reading " + (workingCopy("main") / "tools/linked-info/info.json").string(), 4));
    EXPECT_FALSE(log.Contains("Scanning directory: system"));
}

TEST_F(PackageDatabaseTest, AnUnreachableRemoteIsReportedOnTheWorkerWithoutItsPassword)
{
    const std::string url = "http://packager:s3cret-token@127.0.0.1:1/packages.git";
    ASSERT_TRUE(database.StartRefresh({{"gone", url, 0}}));
    database.Wait();

    EXPECT_TRUE(log.Contains("GIT ERROR (clone): ", 4));
    EXPECT_TRUE(log.Contains("Cloning gone from http://***@127.0.0.1:1/packages.git", 2));
    for (const LogCapture::Line& line : log.Lines())
        EXPECT_EQ(line.message.find("s3cret"), std::string::npos) << line.message;
    EXPECT_FALSE(fs::exists(workingCopy("gone")));
    expectAtRest();
}

TEST_F(PackageDatabaseTest, OneOperationAtATime)
{
    fs::create_directories(workingCopy("kept"));
    database.busy = true;

    EXPECT_FALSE(database.StartRefresh({{"main", "file:///nowhere", 0}}));
    database.deleteLocalDatabase();
    database.refreshLocalDatabase({{"main", "file:///nowhere", 0}});

    EXPECT_EQ(log.Count("Another database operation is in progress. Skipping.", 2), 3u);
    EXPECT_TRUE(fs::exists(workingCopy("kept")));
    EXPECT_FALSE(log.Contains("Cloning"));
    EXPECT_TRUE(database.busy);
    database.busy = false;
}

TEST_F(PackageDatabaseTest, StopEndsACloneInProgressAndLeavesNoWorkingCopy)
{
    // Enough incompressible data that the transfer takes a good while.
    GitWorkingCopy remote;
    std::uint64_t state = 88172645463325252ull;
    for (int file = 0; file < 300; ++file) {
        std::string content(64 * 1024, '\0');
        for (char& byte : content) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            byte = static_cast<char>(state);
        }
        remote.Write("blobs/data/file" + std::to_string(file) + ".bin", content);
    }
    remote.CommitAll("Large");

    ASSERT_TRUE(database.StartRefresh({{"large", remote.Url(), 0}, {"never", remote.Url(), 0}}));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (database.GetStatus().text != "Fetching" && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    ASSERT_EQ(database.GetStatus().text, "Fetching");
    database.Stop();

    EXPECT_TRUE(log.Contains("Cloning large stopped", 2));
    EXPECT_FALSE(log.Contains("GIT ERROR"));
    EXPECT_FALSE(fs::exists(workingCopy("large")));
    EXPECT_FALSE(log.Contains("Cloning never"));
    expectAtRest();
}

TEST_F(PackageDatabaseTest, AnEmptyListClearsTheTablesButKeepsTheShownList)
{
    {
        std::lock_guard lock(database.databaseMutex);
        database.index.Merge({Package("old", "repo", {}, {"k"}, "/nowhere")});
        database.packageList = database.index.List();
    }
    database.refreshLocalDatabase({});
    EXPECT_TRUE(packageNames().empty());
    EXPECT_EQ(listedNames(), (std::vector<std::string>{"old"}));
    expectAtRest();
}

TEST_F(PackageDatabaseTest, AWorkingCopyThatIsNoRepositoryIsReportedAndSkipped)
{
    TempDir::WriteFile(workingCopy("plain") / "tools/pkg/info.json", info("pkg", {"k"}, {}));
    database.refreshLocalDatabase({{"plain", "file:///nowhere", 0}});
    EXPECT_TRUE(log.Contains("GIT ERROR (open): ", 4));
    EXPECT_TRUE(packageNames().empty());
}

TEST_F(PackageDatabaseTest, AnIndexThatCannotBeWrittenIsReported)
{
    GitWorkingCopy remote;
    remote.Write("index.json/keep.txt", "A folder where the summary belongs");
    remote.Write("tools/pkg/info.json", info("pkg", {"k"}, {}));
    remote.CommitAll("Packages");

    database.refreshLocalDatabase({{"main", remote.Url(), 0}});

    EXPECT_TRUE(log.Contains("The index of main could not be written", 4));
    EXPECT_FALSE(log.Contains("Index built successfully."));
    EXPECT_EQ(listedNames(), (std::vector<std::string>{"pkg"}));
}

TEST_F(PackageDatabaseTest, AnIndexFileOfTheRemoteThatIsALinkIsReplacedNotWrittenThrough)
{
    TempDir outside;
    TempDir::WriteFile(outside / "victim.txt", "untouched");
    GitWorkingCopy remote;
    remote.Link("index.json", outside / "victim.txt");
    remote.Write("tools/pkg/info.json", info("pkg", {"k"}, {}));
    remote.CommitAll("Packages");

    database.refreshLocalDatabase({{"main", remote.Url(), 0}});

    EXPECT_EQ(TempDir::ReadFile(outside / "victim.txt"), "untouched");
    EXPECT_FALSE(fs::is_symlink(workingCopy("main") / "index.json"));
    EXPECT_TRUE(log.Contains("Index built successfully."));
}

TEST_F(PackageDatabaseTest, DeletesTheLocalDatabaseAndKeepsTheTables)
{
    GitWorkingCopy remote;
    remote.Write("tools/pkg/info.json", info("pkg", {"k"}, {}));
    remote.CommitAll("Packages");
    database.refreshLocalDatabase({{"main", remote.Url(), 0}});

    database.deleteLocalDatabase();
    EXPECT_FALSE(fs::exists(PackageDatabase::Folder()));
    EXPECT_TRUE(log.Contains("Successfully deleted local database", 2));
    EXPECT_EQ(listedNames(), (std::vector<std::string>{"pkg"}));

    database.deleteLocalDatabase();
    EXPECT_TRUE(log.Contains("Local database does not exist.", 2));
    EXPECT_FALSE(database.busy);
}

TEST_F(PackageDatabaseTest, AGitErrorWithoutDetailsIsStillReported)
{
    git_libgit2_init();
    git_error_clear();
    PackageDatabase::reportGitError("fetch");
    git_libgit2_shutdown();
    EXPECT_TRUE(log.Contains("GIT ERROR (fetch): no info", 4));
}

TEST_F(PackageDatabaseTest, TheWorkerIsJoinedWhenTheDatabaseGoes)
{
    {
        PackageDatabase shortLived;
        ASSERT_TRUE(shortLived.StartRefresh({{"gone", "http://127.0.0.1:1/packages.git", 0}}));
    }
    // The worker has finished, however far it came before the stop: its last words are in the log.
    EXPECT_TRUE(log.Contains("GIT ERROR (clone)") || log.Contains("Cloning gone stopped") ||
                log.Contains("Package database refresh stopped"));
}
