#include "packages/StatusScan.h"

#include "app/git/GitLibrary.h"

#include <fmt/format.h>

namespace Corvantis::Git {

// The library's own default status options, the ones it takes when given none:
// HEAD against the index and the index against the working tree, untracked and
// ignored files included, and no rename detection, so a staged move is listed by
// both its paths (the old one staged as deleted, the new one as added) instead of
// dropping out as a rename.
git_status_options StatusScan::ListOptions()
{
    git_status_options options = GIT_STATUS_OPTIONS_INIT;
    options.show = GIT_STATUS_SHOW_INDEX_AND_WORKDIR;
    options.flags = GIT_STATUS_OPT_DEFAULTS;
    return options;
}

StatusScan::Result StatusScan::Run(const std::filesystem::path& root)
{
    Result result;
    result.root = root;
    if (!open(root))
        return result;

    const git_status_options options = ListOptions();
    git_status_list* list = nullptr;
    if (git_status_list_new(&list, repository.get(), &options) != 0) {
        failures.Error(fmt::format("Failed to get status list for repository: {}", GitLibrary::LastErrorMessage()));
        // Opened afresh next time, in case the repository was replaced on disk.
        repository.reset();
        return result;
    }
    const StatusListHandle statusList(list);
    failures.Succeeded();

    const std::size_t count = git_status_list_entrycount(statusList.get());
    for (std::size_t i = 0; i < count; ++i) {
        const git_status_entry* entry = git_status_byindex(statusList.get(), i);
        if (entry == nullptr)
            continue;
        if (const char* path = ListedPath(*entry))
            result.paths.emplace_back(path);
    }
    result.ok = true;
    return result;
}

const char* StatusScan::ListedPath(const git_status_entry& entry)
{
    if (entry.index_to_workdir != nullptr)
        return (entry.status & GIT_STATUS_WT_MODIFIED) != 0 ? entry.index_to_workdir->new_file.path : nullptr;
    if (entry.head_to_index != nullptr && (entry.status & (GIT_STATUS_INDEX_NEW | GIT_STATUS_INDEX_DELETED)) != 0)
        return entry.head_to_index->old_file.path;
    return nullptr;
}

bool StatusScan::open(const std::filesystem::path& root)
{
    GitLibrary::Init();
    if (repository && openRoot == root)
        return true;
    repository.reset();
    git_repository* opened = nullptr;
    if (git_repository_open(&opened, root.c_str()) != 0) {
        failures.Error(fmt::format("Failed to open Git repository: {}", GitLibrary::LastErrorMessage()));
        return false;
    }
    repository.reset(opened);
    openRoot = root;
    return true;
}

} // namespace Corvantis::Git
