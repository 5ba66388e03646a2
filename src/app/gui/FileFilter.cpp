/*
 * Parses a comma-separated filter once into lower-cased extensions and exact names, so Matches
 * only compares strings. A wildcard item, or a list with no usable item such as " , ", makes every
 * file match.
 */
#include "app/gui/FileFilter.h"

#include "app/Utils.h"

#include <algorithm>
#include <sstream>

namespace Corvantis::GUI {

FileFilter::FileFilter(const std::string& text) : text(text)
{
    std::istringstream items(text);
    std::string item;
    bool wildcard = false;
    while (std::getline(items, item, ',')) {
        item = Utils::Trim(item);
        if (item.empty())
            continue;
        if (item == "*" || item == ".*" || item == "*.*")
            wildcard = true;
        else if (item.rfind("*.", 0) == 0)
            extensions.push_back(Utils::ToLower(item.substr(1)));
        else if (item.front() == '.')
            extensions.push_back(Utils::ToLower(item));
        else
            names.push_back(item);
    }
    any = wildcard || (extensions.empty() && names.empty());
}

bool FileFilter::Matches(const std::string& fileName) const
{
    if (any)
        return true;
    if (std::find(names.begin(), names.end(), fileName) != names.end())
        return true;
    const std::string lower = Utils::ToLower(fileName);
    return std::any_of(extensions.begin(), extensions.end(), [&](const std::string& extension) {
        // The name must be longer than the extension, so a file named just ".png" does not match
        // ".png". Names match with case, extensions without it.
        return lower.size() > extension.size() && lower.ends_with(extension);
    });
}

std::string FileFilter::DefaultExtension() const { return extensions.empty() ? std::string() : extensions.front(); }

} // namespace Corvantis::GUI
