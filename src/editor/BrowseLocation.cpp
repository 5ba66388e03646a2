/*
 * Lists the folders a BrowseLocation points at and reads their modification times. Scan and Stamps
 * both walk Roots in the same order and resolve each root to its browsed folder with FolderOf.
 * Scan merges every root's entries into one name-sorted list. Stamps yields one time per root, so
 * a caller can compare two stamp vectors to notice that a listing has changed.
 */
#include "editor/BrowseLocation.h"

#include "app/Utils.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

namespace Corvantis::GUI {

namespace {

DirectoryEntry makeEntry(const fs::directory_entry& found, BrowseRoot root)
{
    DirectoryEntry entry;
    entry.entry = found;
    entry.root = root;
    entry.name = found.path().filename().string();
    entry.lowerName = Utils::ToLower(entry.name);
    entry.pathText = found.path().string();
    std::error_code error;
    // With the error_code overload a failed check gives false, so an entry whose type cannot be
    // read is listed as a file.
    entry.isFolder = found.is_directory(error);
    return entry;
}

// The entries of one folder; nothing when it is missing or cannot be read.
std::vector<DirectoryEntry> listFolder(const fs::path& folder, BrowseRoot root)
{
    std::error_code error;
    // A missing folder returns empty without logging; only a failure while reading is logged.
    if (!fs::is_directory(folder, error))
        return {};
    std::vector<DirectoryEntry> entries;
    fs::directory_iterator it(folder, error);
    // The loop stops at the first error, from the constructor or an increment, and the partial
    // listing is then discarded.
    for (; !error && it != fs::directory_iterator(); it.increment(error))
        entries.push_back(makeEntry(*it, root));
    if (error) {
        spdlog::error("Cannot list the folder {}: {}", folder.string(), error.message());
        return {};
    }
    return entries;
}

} // namespace

fs::path BrowseLocation::RootFolder(BrowseRoot root) const
{
    switch (root) {
    case BrowseRoot::Assets: return projectRoot / "assets";
    case BrowseRoot::Data: return projectRoot / "data";
    case BrowseRoot::Source: return projectRoot / "src";
    case BrowseRoot::ProjectFolder: break;
    }
    // ProjectFolder breaks out to this line, as would a value outside the enum.
    return projectRoot;
}

std::vector<BrowseRoot> BrowseLocation::Roots() const
{
    if (browseMode == FilesMode)
        return {BrowseRoot::ProjectFolder};
    return {BrowseRoot::Assets, BrowseRoot::Data, BrowseRoot::Source};
}

std::vector<DirectoryEntry> BrowseLocation::Scan() const
{
    std::vector<DirectoryEntry> entries;
    for (BrowseRoot root : Roots()) {
        std::vector<DirectoryEntry> found = listFolder(FolderOf(root), root);
        entries.insert(entries.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    }
    // Stable, so equal names keep the root order: a "logo.png" in both assets and data lists the
    // assets one first.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
    return entries;
}

std::vector<fs::file_time_type> BrowseLocation::Stamps() const
{
    std::vector<fs::file_time_type> stamps;
    for (BrowseRoot root : Roots()) {
        std::error_code error;
        const fs::file_time_type stamp = fs::last_write_time(FolderOf(root), error);
        stamps.push_back(error ? fs::file_time_type::min() : stamp);
    }
    return stamps;
}

} // namespace Corvantis::GUI
