#pragma once

#include "app/gui/Icons.h"

#include <optional>
#include <string>
#include <string_view>

namespace Corvantis::GUI {

// Workspace names become file names in the workspace folder ("<name>.ini"), so
// only names that are one plain file name there are accepted.
class WorkspaceName {
public:
    static constexpr std::size_t MaxBytes = 127;
    // The save icon that starts the titles of the workspace dialogs.
    static constexpr const char* TitleGlyph = ICON_CI_SAVE;

    // Why the name cannot be used (translated, for the user), or nothing when it can.
    // Refused: empty names (which would write the file ".ini"), names longer than
    // MaxBytes, path separators, control characters, "." and "..". An "@" is
    // accepted: "A@x" names the variant of workspace A for the monitor
    // arrangement "x", as the workspace files are named.
    static std::optional<std::string> Problem(std::string_view name);

    // The text with the name in place of its first "%s". The name is inserted as
    // written: no other sequence of the (translated) text is read as a format.
    static std::string Insert(std::string_view text, std::string_view name);
};

} // namespace Corvantis::GUI
