#pragma once

#include "editor/DirectoryEntry.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace Corvantis::GUI {

// Which folders the project browser lists: the project's folder, the browse mode
// and the sub-folder being browsed. A copy of it is all the listing and the
// thumbnail loader work from.
struct BrowseLocation {
    // The project's three content folders, merged into one listing.
    static constexpr std::int32_t ProjectMode = 0;
    // The project folder itself.
    static constexpr std::int32_t FilesMode = 1;

    std::int32_t browseMode = ProjectMode;
    std::filesystem::path projectRoot;
    // Relative to the roots; empty for the roots themselves.
    std::filesystem::path currentDirectory;

    // The folder of a root: project root / "assets", "data" or "src", or the
    // project root itself.
    std::filesystem::path RootFolder(BrowseRoot root) const;
    // The browsed folder under that root.
    std::filesystem::path FolderOf(BrowseRoot root) const { return RootFolder(root) / currentDirectory; }
    // project root / current directory: what tells one listing from another.
    std::filesystem::path Browsed() const { return projectRoot / currentDirectory; }
    // The roots listed, in listing order: the project folder in Files mode, else
    // assets, data and source.
    std::vector<BrowseRoot> Roots() const;

    // Every entry of the browsed folders (not recursive), sorted stably by file
    // name byte by byte, so upper case comes before lower case and one name in
    // several roots keeps the root order. A folder that does not exist adds
    // nothing; one that cannot be read is logged at error level and adds nothing.
    std::vector<DirectoryEntry> Scan() const;

    // The modification times of the browsed folders (the oldest possible time for
    // one that is missing): they change when an entry is added, removed or
    // renamed in them.
    std::vector<std::filesystem::file_time_type> Stamps() const;
};

} // namespace Corvantis::GUI
