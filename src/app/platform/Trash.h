#pragma once

#include <filesystem>
#include <string>

namespace Corvantis::Platform {

// Moves the user's files to the desktop's trash (the freedesktop.org trash: the
// home trash under the user's data folder, or the trash at the top of the file's
// own volume), where the user can restore them. Nothing is ever erased here.
class Trash {
public:
    // Whether the move happened, and why not.
    struct Result {
        bool moved = false;
        std::string error;
    };

    // Moves a file, or a folder with everything in it, to the trash. A link is
    // moved itself, never what it points to. Not moved, with the system's reason,
    // when the file is missing, no trash can be used on its volume or the trash
    // cannot be written.
    static Result Move(const std::filesystem::path& path);
};

} // namespace Corvantis::Platform
