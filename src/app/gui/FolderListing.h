#pragma once

#include "app/gui/FileFilter.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace Corvantis::GUI {

// The entries of one folder as a file dialog lists them: folders first, then
// files, each group sorted by name (letter case aside, then byte order).
class FolderListing {
public:
    struct Entry {
        std::string name;
        bool isFolder = false;
        std::uintmax_t size = 0;
    };

    struct Options {
        FileFilter filter;
        bool foldersOnly = false;
        // Names starting with "." are left out unless this is set.
        bool showHidden = false;
    };

    // The listing, or an empty one with error set when the folder cannot be read.
    // Entries whose type cannot be read (a dangling link) are listed as files.
    static std::vector<Entry> Read(const std::filesystem::path& folder, const Options& options, std::error_code& error);
};

} // namespace Corvantis::GUI
