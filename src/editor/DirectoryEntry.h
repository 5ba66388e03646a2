#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace Corvantis::GUI {

// What kind of file an entry of the project browser is, by its extension; also
// the kind a file dragged out of the browser carries.
enum class FileKind : std::int32_t { Image = 0, Video = 1, Script = 2, Code = 3, Text = 4, Unknown = 5 };

// The name the browser's list shows for a file kind.
inline const char* FileKindName(FileKind kind)
{
    static constexpr std::array<const char*, 6> Names = {"Image", "Video", "Script", "Code", "Text", "Unknown"};
    const auto index = static_cast<std::size_t>(kind);
    return index < Names.size() ? Names[index] : Names.back();
}

// Where a listed entry lives: the project's content folders "assets", "data" and
// "src", or the project folder itself when the browser shows its files.
enum class BrowseRoot : std::int32_t { Assets = 0, Data = 1, Source = 2, ProjectFolder = 3 };

// One file or folder the project browser lists. The scan fills the path, the
// root and the texts drawn from the name; classifying it (once per listing)
// fills the kind, the label and what opening it does.
struct DirectoryEntry {
    std::filesystem::directory_entry entry;
    BrowseRoot root = BrowseRoot::Assets;
    FileKind fileKind = FileKind::Unknown;
    // A document's own name (a scene's, an entity's), shown instead of the file name.
    std::string label;
    // What a double click does; empty for nothing.
    std::function<void(const DirectoryEntry&)> openAction;

    // The file name, its lower-case form for the filter and the full path, as
    // UTF-8 text.
    std::string name;
    std::string lowerName;
    std::string pathText;
    // A folder (or a link to one): entered on a double click, never classified
    // by its extension.
    bool isFolder = false;
    // The kind, label and action above have been set.
    bool classified = false;

    // The label when there is one, else the file name.
    const std::string& DisplayName() const { return label.empty() ? name : label; }
};

} // namespace Corvantis::GUI
