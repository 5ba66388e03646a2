#pragma once

#include <string>
#include <vector>

namespace Corvantis::GUI {

// Which files a file dialog lists: a comma-separated list of extensions
// (".png,.jpg", matched without regard to case) or whole file names
// ("project.corvantis"). Empty, "*", ".*" or "*.*" lists every file.
class FileFilter {
public:
    FileFilter() = default;
    explicit FileFilter(const std::string& text);

    bool Matches(const std::string& fileName) const;
    // The first extension of the list (".png"), added to a saved name that has
    // none; empty when the list names no extension.
    std::string DefaultExtension() const;
    const std::string& Text() const { return text; }

private:
    std::string text;
    std::vector<std::string> extensions; // lower case, with the dot
    std::vector<std::string> names;
    bool any = true;
};

} // namespace Corvantis::GUI
