/*
 * Keeps one libgit2 working copy per package repository under Folder() and indexes their package
 * descriptions into the shared PackageIndex and package list. A refresh takes the busy flag and
 * clears the index. Then, for each repository, it clones a missing folder or fetches and
 * hard-resets an existing one, scans "<category>/<package>/info.json" and merges what it finds.
 * Git progress callbacks set the status text and return -1 once stopRequested is set, which aborts
 * the git call. databaseMutex guards only short index, list and status updates, and busy is
 * released last.
 */
#include "packages/PackageDatabase.h"

#include "app/DocumentWriter.h"
#include "app/FrameScheduler.h"
#include "app/JsonReader.h"
#include "app/Paths.h"
#include "app/git/GitHandle.h"
#include "app/git/GitLibrary.h"
#include "app/git/RemoteText.h"
#include "app/platform/FileReader.h"

#include <git2.h>
#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <system_error>

#include <cerrno>
#include <fcntl.h>

namespace fs = std::filesystem;

namespace Corvantis::Packages {

using Git::RemoteText;

namespace {

// A package description is a few lines; anything far larger is not one.
constexpr std::size_t MaxInfoBytes = 1 << 20;
// "index.json" is rebuilt whenever it is wanted: no wait on the disk, and a link
// a repository placed there is replaced instead of written through.
constexpr DocumentWriter::Options IndexWrite{false, false};

using Git::ReferenceHandle;
using Git::RepositoryHandle;
using RemoteHandle = Git::GitHandle<git_remote, git_remote_free>;
using ObjectHandle = Git::GitHandle<git_object, git_object_free>;

// Text of a repository for the log: no control characters, no credentials.
std::string forLog(std::string_view text) { return RemoteText::RedactCredentials(RemoteText::Clean(text)); }

// Throws the JSON library's error when the key is missing or is not an array of strings; every
// value is passed through RemoteText::Clean.
std::vector<std::string> stringsOf(const nlohmann::json& info, const char* key)
{
    std::vector<std::string> values = info.at(key).get<std::vector<std::string>>();
    for (std::string& value : values)
        value = RemoteText::Clean(value);
    return values;
}

// The package that a description names; throws the JSON library's error when a
// required key is missing or of the wrong kind.
Package readPackage(const nlohmann::json& info, const std::string& repo, fs::path folder)
{
    std::vector<std::string> keywords = stringsOf(info, "keywords");
    std::vector<std::string> authors = stringsOf(info, "authors");
    std::string name = RemoteText::Clean(info.at("name").get<std::string>());
    return Package(std::move(name), repo, std::move(authors), std::move(keywords), std::move(folder));
}

// The names of the folders directly inside a folder, in file-name order. Links
// are left out with a warning: a repository must not lead the scan elsewhere.
std::vector<std::string> foldersIn(const fs::path& folder)
{
    std::vector<std::string> names;
    // directory_iterator throws on a folder it cannot list; runRefresh's catch then skips the
    // whole repository.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string& path = entry.path().native();
        // is_symlink looks at the entry itself while is_directory follows links, so this test must
        // come first or a link to a folder would be listed.
        if (entry.is_symlink()) {
            spdlog::warn("Not following the link {}: links in a package repository are skipped", forLog(path));
            continue;
        }
        if (entry.is_directory())
            names.push_back(path.substr(path.rfind('/') + 1));
    }
    // directory_iterator yields no set order; sorting makes the scan repeatable, and with it which
    // of two same-named packages Merge keeps.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// Destroying a joinable std::thread calls std::terminate, and the worker uses this until it ends.
PackageDatabase::~PackageDatabase() { Stop(); }

fs::path PackageDatabase::Folder() { return Paths::GetConfigDirectory() / "local-repo"; }

bool PackageDatabase::IsSafeName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
        name.find('\0') == std::string::npos;
}

bool PackageDatabase::StartRefresh(std::vector<Repository> repositories)
{
    // exchange returns the old value, so of two racing callers only the one that sees false goes
    // on.
    if (busy.exchange(true)) {
        spdlog::info("Another database operation is in progress. Skipping.");
        return false;
    }
    // The previous worker has finished its refresh (the flag was clear); collect it.
    if (worker.joinable())
        worker.join();
    // Nothing else clears the flag that Stop set, so without this reset a refresh after Stop would
    // end before its first repository.
    stopRequested = false;
    // The list is moved into the thread, which keeps its own copy for the whole refresh.
    worker = std::thread([this, repositories = std::move(repositories)] { runRefresh(repositories); });
    return true;
}

void PackageDatabase::Stop()
{
    // Set before joining, so the running git call's callbacks return -1 and no further repository
    // starts.
    stopRequested = true;
    Wait();
}

void PackageDatabase::Wait()
{
    if (worker.joinable())
        worker.join();
}

void PackageDatabase::refreshLocalDatabase(const std::vector<Repository>& repositories)
{
    if (busy.exchange(true)) {
        spdlog::info("Another database operation is in progress. Skipping.");
        return;
    }
    runRefresh(repositories);
}

void PackageDatabase::runRefresh(const std::vector<Repository>& repositories)
{
    {
        std::lock_guard lock(databaseMutex);
        index.Clear();
    }
    for (const Repository& repository : repositories) {
        // Checked between repositories only; a clone or fetch already running is stopped through
        // the git callbacks.
        if (stopRequested) {
            spdlog::info("Package database refresh stopped");
            break;
        }
        // An exception leaving the thread function would call std::terminate and leave busy set
        // for good.
        try {
            refreshRepository(repository);
        } catch (const std::exception& exception) {
            spdlog::error("Failed to refresh the package repository {}: {}", forLog(repository.name),
                          forLog(exception.what()));
        } catch (...) {
            spdlog::error("Failed to refresh the package repository {}", forLog(repository.name));
        }
    }
    {
        std::lock_guard lock(databaseMutex);
        // Reset however the loop ended, so the window stops showing a clone.
        cloning = false;
        statusText.clear();
    }
    busy.exchange(false);
    FrameScheduler::Get().RequestFrame();
}

void PackageDatabase::refreshRepository(const Repository& repository)
{
    // An absolute name would replace Folder() altogether in operator/, and ".." would climb out of
    // it.
    if (!IsSafeName(repository.name)) {
        spdlog::error("The package repository name \"{}\" is not a plain folder name; the repository is skipped",
                      forLog(repository.name));
        return;
    }
    std::error_code error;
    // symlink_status does not follow links, so a link here counts as present; a missing path leads
    // to a clone, and any other failure throws.
    const fs::file_status status = fs::symlink_status(Folder() / repository.name, error);
    if (error && status.type() != fs::file_type::not_found)
        throw fs::filesystem_error("Cannot look at the working copy", Folder() / repository.name, error);
    // Anything present, even a plain file, goes to pullRepository, whose open step fails and logs
    // when it is no repository.
    const bool updated = fs::exists(status) ? pullRepository(repository.name) : cloneRepository(repository);
    if (updated)
        buildIndex(repository.name);
}

bool PackageDatabase::cloneRepository(const Repository& repository)
{
    Git::GitLibrary::Init();
    {
        std::lock_guard lock(databaseMutex);
        cloning = true;
    }
    FrameScheduler::Get().RequestFrame();
    spdlog::info("Cloning {} from {}", forLog(repository.name), forLog(repository.gitUrl));
    if (repository.depth != 0)
        spdlog::debug("History depth {} of {} is ignored: this git library clones the whole history", repository.depth,
                      forLog(repository.name));

    git_clone_options options;
    // Fills in the defaults; it must come before the callbacks are set, or it would overwrite
    // them.
    git_clone_options_init(&options, GIT_CLONE_OPTIONS_VERSION);
    options.checkout_opts.progress_cb = onCheckoutProgress;
    options.checkout_opts.progress_payload = this;
    options.fetch_opts.callbacks.sideband_progress = onSidebandProgress;
    options.fetch_opts.callbacks.transfer_progress = onTransferProgress;
    options.fetch_opts.callbacks.payload = this;

    git_repository* cloned = nullptr;
    const fs::path folder = Folder() / repository.name;
    // Non-zero also when a callback returned -1 after Stop, hence the separate log line for a
    // stop.
    if (git_clone(&cloned, repository.gitUrl.c_str(), folder.c_str(), &options) != 0) {
        if (stopRequested)
            spdlog::info("Cloning {} stopped", forLog(repository.name));
        else
            reportGitError("clone");
        // What a broken clone left would pass for a working copy in every later refresh.
        std::error_code error;
        fs::remove_all(folder, error);
        return false;
    }
    git_repository_free(cloned);
    return true;
}

bool PackageDatabase::pullRepository(const std::string& name)
{
    Git::GitLibrary::Init();
    spdlog::info("Beginning pull for {}", forLog(name));
    const fs::path root = Folder() / name;
    // False when there is no file; a failure to remove one throws and ends this repository's
    // refresh.
    if (fs::remove(root / "index.json"))
        spdlog::info("Index deleted successfully.");

    spdlog::debug("Opening local repository");
    git_repository* opened = nullptr;
    if (git_repository_open(&opened, root.c_str()) != 0) {
        reportGitError("open");
        return false;
    }
    const RepositoryHandle repository(opened);

    spdlog::debug("Looking up remote: origin");
    git_remote* foundRemote = nullptr;
    if (git_remote_lookup(&foundRemote, repository.get(), "origin") != 0) {
        reportGitError("remote_lookup");
        return false;
    }
    const RemoteHandle remote(foundRemote);

    spdlog::debug("Fetching from remote");
    git_fetch_options fetch;
    git_fetch_options_init(&fetch, GIT_FETCH_OPTIONS_VERSION);
    fetch.callbacks.transfer_progress = onUpdateProgress;
    fetch.callbacks.payload = this;
    if (git_remote_fetch(remote.get(), nullptr, &fetch, nullptr) != 0) {
        reportGitError("fetch");
        return false;
    }

    spdlog::debug("Retrieving current branch");
    git_reference* foundHead = nullptr;
    if (git_repository_head(&foundHead, repository.get()) != 0) {
        reportGitError("head");
        return false;
    }
    const ReferenceHandle head(foundHead);

    spdlog::debug("Looking up current branch");
    git_reference* foundBranch = nullptr;
    // HEAD's shorthand, such as "main" for refs/heads/main, is looked up as a local branch, since
    // the upstream is asked of a branch reference.
    if (git_branch_lookup(&foundBranch, repository.get(), git_reference_shorthand(head.get()), GIT_BRANCH_LOCAL) != 0) {
        reportGitError("branch_lookup");
        return false;
    }
    const ReferenceHandle branch(foundBranch);

    spdlog::debug("Retrieving latest upstream reference");
    git_reference* foundUpstream = nullptr;
    // Fails when the branch has no upstream configured.
    if (git_branch_upstream(&foundUpstream, branch.get()) != 0) {
        reportGitError("branch_upstream");
        return false;
    }
    const ReferenceHandle upstream(foundUpstream);

    // The working copy is the database's own: it follows the upstream exactly,
    // also when the remote's history was rewritten.
    git_object* foundCommit = nullptr;
    if (git_reference_peel(&foundCommit, upstream.get(), GIT_OBJECT_COMMIT) != 0) {
        reportGitError("upstream_commit");
        return false;
    }
    const ObjectHandle commit(foundCommit);
    git_checkout_options checkout;
    git_checkout_options_init(&checkout, GIT_CHECKOUT_OPTIONS_VERSION);
    // A hard reset moves the current branch to the commit and rewrites the index and working tree
    // to match it.
    if (git_reset(repository.get(), commit.get(), GIT_RESET_HARD, &checkout) != 0) {
        reportGitError("reset");
        return false;
    }
    spdlog::info("Pull complete");
    return true;
}

std::vector<Package> PackageDatabase::scan(const fs::path& root, const std::string& name) const
{
    std::vector<Package> found;
    JsonReader reader;
    for (const std::string& categoryName : foldersIn(root)) {
        if (categoryName == ".git")
            continue;
        // The arguments are built before spdlog checks the level, so this test skips forLog's work
        // when debug output is off.
        if (spdlog::should_log(spdlog::level::debug))
            spdlog::debug("Scanning directory: {}", forLog(categoryName));
        const fs::path category = root / categoryName;
        const Platform::FileReader opened(category, Platform::FileReader::Links::Refuse);
        // Throws out of scan, so nothing of this repository is merged, not even packages already
        // read.
        if (!opened.IsOpen())
            throw fs::filesystem_error("Cannot open the folder", category,
                                       std::error_code(errno, std::generic_category()));
        std::string text;
        for (const std::string& folder : foldersIn(category)) {
            if (spdlog::should_log(spdlog::level::debug))
                spdlog::debug("Found package: {}", forLog(folder));
            const std::string file = folder + "/info.json";
            using Outcome = Platform::FileReader::Outcome;
            const Outcome read = opened.Read(file, Platform::FileReader::Links::Refuse, text, MaxInfoBytes);
            // A folder without a description is no package: skipped without a word.
            if (read == Outcome::Missing)
                continue;
            if (read != Outcome::Read) {
                spdlog::error("Error reading {}: {}", forLog((category / file).string()),
                              Platform::FileReader::Describe(read));
                continue;
            }
            try {
                // Parsing or a missing key throws here; the catch skips only this package.
                found.push_back(readPackage(reader.Parse(text), name, category / folder));
            } catch (const std::exception& exception) {
                spdlog::error("Error reading {}: {}", forLog((category / file).string()), forLog(exception.what()));
            }
        }
    }
    return found;
}

bool PackageDatabase::buildIndex(const std::string& name)
{
    spdlog::info("Building index for {}...", forLog(name));
    const fs::path root = Folder() / name;
    std::vector<Package> found = scan(root, name);

    std::string document;
    {
        std::lock_guard lock(databaseMutex);
        index.Merge(std::move(found));
        // Produced under the same lock as the merge, then written to disk after the lock is
        // released.
        document = index.ToJsonText();
    }
    const bool written = DocumentWriter::WriteText(root / "index.json", document, IndexWrite);
    if (written)
        spdlog::info("Index built successfully.");
    else
        spdlog::error("The index of {} could not be written; its packages are listed all the same", forLog(name));

    {
        std::lock_guard lock(databaseMutex);
        // List gives unmarked copies, so every package in the new list starts without an install
        // mark.
        packageList = index.List();
    }
    FrameScheduler::Get().RequestFrame();
    return written;
}

void PackageDatabase::deleteLocalDatabase()
{
    // Sharing the busy flag keeps deletion from removing working copies while a refresh writes
    // into them.
    if (busy.exchange(true)) {
        spdlog::info("Another database operation is in progress. Skipping.");
        return;
    }
    const fs::path folder = Folder();
    std::error_code error;
    // A link at Folder() counts as present, and remove_all removes the link itself, not what it
    // points to.
    if (!fs::exists(fs::symlink_status(folder, error))) {
        spdlog::info("Local database does not exist.");
    } else if (fs::remove_all(folder, error); error) {
        spdlog::error("Failed to delete local database: {}", error.message());
    } else {
        spdlog::info("Successfully deleted local database");
    }
    busy.exchange(false);
}

void PackageDatabase::reportGitError(const char* step)
{
    // The library keeps its last error per thread, so this must follow the failed call on the same
    // thread.
    const git_error* error = git_error_last();
    if (error == nullptr || error->message == nullptr) {
        spdlog::error("GIT ERROR ({}): no info", step);
        return;
    }
    spdlog::error("GIT ERROR ({}): {}, {}", step, error->klass, forLog(error->message));
}

PackageDatabase::Status PackageDatabase::GetStatus() const
{
    std::lock_guard lock(databaseMutex);
    // busy is atomic; cloning and the text are copied under the lock.
    return Status{busy.load(), cloning, statusText};
}

void PackageDatabase::setStatusText(const char* text)
{
    {
        std::lock_guard lock(databaseMutex);
        // Callbacks fire very often; a frame is requested only when the text changes.
        if (statusText == text)
            return;
        statusText = text;
    }
    // The package manager window shows the worker's progress.
    FrameScheduler::Get().RequestFrame();
}

void PackageDatabase::onCheckoutProgress(const char*, std::size_t completed, std::size_t total, void* payload)
{
    static_cast<PackageDatabase*>(payload)->setStatusText("Checking out");
    spdlog::debug("Checkout progress: {} / {}", completed, total);
}

int PackageDatabase::onTransferProgress(const git_indexer_progress* progress, void* payload)
{
    auto* database = static_cast<PackageDatabase*>(payload);
    database->setStatusText("Fetching");
    spdlog::debug("Fetch progress, {} / {}", progress->received_objects, progress->total_objects);
    // Returning -1 after Stop makes the library abort the clone.
    return database->cancelRequested();
}

int PackageDatabase::onSidebandProgress(const char* text, int length, void* payload)
{
    auto* database = static_cast<PackageDatabase*>(payload);
    database->setStatusText("Waiting for Remote");
    // Taken by its length; a negative length is clamped to 0 rather than becoming a huge size.
    spdlog::debug("Remote: {}", forLog(std::string_view(text, static_cast<std::size_t>(std::max(length, 0)))));
    return database->cancelRequested();
}

int PackageDatabase::onUpdateProgress(const git_indexer_progress*, void* payload)
{
    return static_cast<const PackageDatabase*>(payload)->cancelRequested();
}

} // namespace Corvantis::Packages
