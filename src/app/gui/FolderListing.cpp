/*
 * Reads one folder's entries. It drops hidden names, and files the options exclude, records each
 * file's size, and sorts the rest with listedBefore. An error while iterating discards the whole
 * list.
 */
#include "app/gui/FolderListing.h"

#include "app/Utils.h"

#include <algorithm>

namespace Corvantis::GUI {

namespace {

bool listedBefore(const FolderListing::Entry& a, const FolderListing::Entry& b)
{
    // Folders sort before files.
    if (a.isFolder != b.isFolder)
        return a.isFolder;
    const std::string lowerA = Utils::ToLower(a.name);
    const std::string lowerB = Utils::ToLower(b.name);
    // Names that differ only in case, such as "Readme" and "readme", fall back to byte order, so
    // each read gives the same order.
    return lowerA != lowerB ? lowerA < lowerB : a.name < b.name;
}

} // namespace

std::vector<FolderListing::Entry> FolderListing::Read(const std::filesystem::path& folder, const Options& options,
                                                      std::error_code& error)
{
    std::vector<Entry> entries;
    // With skip_permission_denied, a folder that cannot be opened for lack of permission yields an
    // empty listing without an error.
    std::filesystem::directory_iterator it(folder, std::filesystem::directory_options::skip_permission_denied, error);
    for (const std::filesystem::directory_iterator end; !error && it != end; it.increment(error)) {
        Entry entry;
        entry.name = it->path().filename().string();
        if (!options.showHidden && entry.name.starts_with('.'))
            continue;
        std::error_code typeError;
        // typeError is not checked, so an entry whose type cannot be read counts as a file.
        entry.isFolder = it->is_directory(typeError);
        if (!entry.isFolder && (options.foldersOnly || !options.filter.Matches(entry.name)))
            continue;
        if (!entry.isFolder) {
            const std::uintmax_t size = it->file_size(typeError);
            // A size that cannot be read is shown as 0.
            entry.size = typeError ? 0 : size;
        }
        entries.push_back(std::move(entry));
    }
    // Entries read before a mid-listing error are discarded, not returned.
    if (error)
        return {};
    std::sort(entries.begin(), entries.end(), listedBefore);
    return entries;
}

} // namespace Corvantis::GUI
