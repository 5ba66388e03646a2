#pragma once

#include "app/config/Repository.h"
#include "packages/Package.h"
#include "packages/PackageIndex.h"

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct git_indexer_progress;

namespace Corvantis::Packages {

// The local package database: one git working copy of each package repository
// under "local-repo" in the settings folder, and the tables indexed from them.
//
// A refresh clones missing working copies, brings existing ones up to date and
// indexes each into the tables, on a worker thread that the database owns and
// joins (on Stop, on destruction). One operation (refresh or deletion) runs at a
// time. The window reads the tables under databaseMutex; the worker holds it only
// for short updates, never during git or file work.
class PackageDatabase {
public:
    // What the window shows of the running operation.
    struct Status {
        bool busy = false;
        // A clone has started in the running refresh.
        bool cloning = false;
        // What the running clone is doing; empty otherwise.
        std::string text;
    };

    PackageDatabase() = default;
    // Stops a running refresh and waits for it.
    ~PackageDatabase();
    PackageDatabase(const PackageDatabase&) = delete;
    PackageDatabase& operator=(const PackageDatabase&) = delete;

    // The folder of the working copies: "local-repo" in the settings folder.
    static std::filesystem::path Folder();

    // True for a name that is one plain folder name, and so can name a working
    // copy inside Folder(): not empty, not "." or "..", no "/" and no NUL.
    static bool IsSafeName(const std::string& name);

    // Refreshes the repositories (a copy, so that later edits of the settings do
    // not reach a running refresh) on the worker thread and returns at once.
    // While another operation runs it only logs that it skips, and returns false.
    bool StartRefresh(std::vector<Repository> repositories);

    // Asks a running refresh to stop (git stops at its next progress report; the
    // refresh starts no further repository) and waits for the worker to end.
    // The editor calls it when it closes.
    void Stop();
    // Waits for the worker to end, if one runs.
    void Wait();

    // A refresh on the calling thread: every repository in list order is cloned
    // or brought up to date and then indexed; one that fails is logged and
    // skipped. The tables start empty; the package list keeps the previous
    // refresh's packages until the first repository is indexed. Skips, with a log
    // line, while another operation runs.
    void refreshLocalDatabase(const std::vector<Repository>& repositories);

    // Clones the repository into its working-copy folder (the whole history: the
    // depth setting is kept but this git library cannot clone shallowly).
    bool cloneRepository(const Repository& repository);

    // Fetches "origin" into the working copy and resets its branch to the
    // branch's upstream, discarding anything changed in the working copy. Removes
    // the working copy's "index.json" first.
    bool pullRepository(const std::string& name);

    // Scans the working copy for package folders ("<category>/<package>/
    // info.json"; links are not followed), merges what it finds into the tables,
    // writes the working copy's "index.json" and replaces the package list.
    // An unreadable description is logged and skipped. False, with an error
    // line, when "index.json" could not be written (the tables are updated all
    // the same).
    bool buildIndex(const std::string& name);

    // Removes Folder() with everything below it, on the calling thread. Skips,
    // with a log line, while another operation runs. The tables are kept.
    void deleteLocalDatabase();

    // Logs the git library's last error for a failed step, or that it has none.
    static void reportGitError(const char* step);

    Status GetStatus() const;

    // A database operation is running.
    std::atomic<bool> busy{false};
    // The progress bar's fraction while no clone runs.
    const float progress = 0.0f;

    // Guards everything below it.
    mutable std::mutex databaseMutex;
    bool cloning = false;
    std::string statusText;
    // The packages and keywords indexed in the current refresh.
    PackageIndex index;
    // What the window lists: the index's packages, copied after each repository
    // is indexed, with the install marks the user sets.
    std::vector<Package> packageList;

private:
    // Steps after taking the busy flag: the repositories, then the flag and the
    // status are reset however the loop ended.
    void runRefresh(const std::vector<Repository>& repositories);
    void refreshRepository(const Repository& repository);
    // The packages of a working copy, scanned in file-name order.
    std::vector<Package> scan(const std::filesystem::path& root, const std::string& name) const;
    void setStatusText(const char* text);
    // Non-zero asks git to stop.
    int cancelRequested() const { return stopRequested.load() ? -1 : 0; }

    static void onCheckoutProgress(const char* path, std::size_t completed, std::size_t total, void* payload);
    static int onTransferProgress(const git_indexer_progress* progress, void* payload);
    static int onSidebandProgress(const char* text, int length, void* payload);
    // The update's fetch shows no progress; it only lets a stop through.
    static int onUpdateProgress(const git_indexer_progress* progress, void* payload);

    std::atomic<bool> stopRequested{false};
    std::thread worker;
};

} // namespace Corvantis::Packages
