#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Corvantis::Project {

// Checks names read from a project's documents before they become paths, so a
// crafted project can neither read nor write outside its own folder.
class SafePath {
public:
    // root/relative when that leads below root once links and ".." are resolved
    // on both sides; nothing when it is absolute, leaves root or is root itself.
    static std::optional<std::filesystem::path> Inside(const std::filesystem::path& root, const std::string& relative);

    // True when the file is a regular file, not a link, that lies below root once
    // the links of its folders and root's are resolved: a file of that folder's
    // own, which the editor may rewrite in place.
    static bool IsRegularFileInside(const std::filesystem::path& root, const std::filesystem::path& file);

    // True for one plain file name (no folder part) that ends with the extension
    // and has something before it.
    static bool IsPlainFileName(std::string_view name, std::string_view extension);
};

} // namespace Corvantis::Project
