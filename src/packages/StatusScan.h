#pragma once

#include "app/git/FailureLog.h"
#include "app/git/GitHandle.h"

#include <filesystem>
#include <string>
#include <vector>

namespace Corvantis::Git {

// Reads which files of a working copy the version-control window lists: files
// changed in the working tree, and files staged as new or as deleted. Keeps its
// repository open between scans of the same folder. One thread at a time.
class StatusScan {
public:
    struct Result {
        std::filesystem::path root;
        // False when the repository or its status could not be read (logged once
        // while the failure repeats); paths is then empty.
        bool ok = false;
        // Relative to root, "/" separated, in the library's order.
        std::vector<std::string> paths;
    };

    // Scans the working copy whose top folder is root.
    Result Run(const std::filesystem::path& root);

    // The options Run reads the library's status list with (what it looks for
    // and compares), for a reading that must do the same work.
    static git_status_options ListOptions();

    // The path under which a status entry is listed, or null when it is not listed:
    // an entry changed in the working tree is listed (new path) only when modified
    // there; one without working-tree changes only when staged as new or deleted
    // (old path), so a staged move is listed by both its paths. Untracked, ignored,
    // type-changed, deleted in the working tree and staged-only changes are not
    // listed.
    static const char* ListedPath(const git_status_entry& entry);

private:
    bool open(const std::filesystem::path& root);

    RepositoryHandle repository;
    std::filesystem::path openRoot;
    FailureLog failures;
};

} // namespace Corvantis::Git
