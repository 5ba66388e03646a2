#pragma once

#include "app/platform/FileReader.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace Corvantis::Platform {

// Walks a folder tree with the system's own directory calls, for trees of many
// thousand files: the type a listing carries with each entry spares a status
// query per entry, and every file is opened relative to its folder, which the
// walk holds open, so no path is looked up twice. Folders are entered as they
// are listed. Links to folders are not followed (a link cannot lead the walk in
// circles or out of the tree); a link to a file counts as the file it names.
// Folders the user may not read are passed over.
class FolderWalk {
public:
    // One regular file found.
    class File {
    public:
        // Made by the walk: the open folder, the path below the root and the name,
        // which ends in a zero byte.
        File(int folder, const std::string& relativePath, std::string_view name)
            : folder(folder), relativePath(relativePath), name(name)
        {
        }

        // Below the walk's root, folders separated by "/".
        const std::string& RelativePath() const { return relativePath; }
        std::string_view Name() const { return name; }
        // The whole file, as FileReader reads it (links followed).
        FileReader::Outcome Read(std::string& text, std::size_t maxBytes = FileReader::NoLimit) const;
        // Why Read ended, as FileReader::Explain tells it.
        std::string Explain(FileReader::Outcome outcome, std::size_t maxBytes) const;

    private:
        int folder;
        const std::string& relativePath;
        std::string_view name;
    };
    using Visit = std::function<void(const File&)>;

    // Calls visit for every regular file below root, the file's folder held open
    // during the call. False, with the reason in `error`, when root or a folder
    // below it cannot be listed for another reason than permission.
    static bool Walk(const std::filesystem::path& root, const Visit& visit, std::string& error);
};

} // namespace Corvantis::Platform
