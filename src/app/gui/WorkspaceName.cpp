/*
 * Checks a workspace name against the rules for a plain file name, and fills a name into
 * translated text.
 */
#include "app/gui/WorkspaceName.h"

#include "app/Gettext.h"

#include <algorithm>

namespace Corvantis::GUI {

std::optional<std::string> WorkspaceName::Problem(std::string_view name)
{
    if (name.empty())
        return Corvantis::gettext("Please enter a name for the workspace.");
    // MaxBytes counts bytes, not characters: 64 two-byte UTF-8 characters make 128 bytes and are
    // refused.
    if (name.size() > MaxBytes)
        return Corvantis::gettext("The name is too long: at most 127 bytes.");
    if (name == "." || name == "..")
        return Corvantis::gettext("\".\" and \"..\" cannot be used as names.");
    if (name.find_first_of("/\\") != std::string_view::npos)
        return Corvantis::gettext("The name cannot contain \"/\" or \"\\\".");
    const bool control = std::any_of(name.begin(), name.end(), [](char c) {
        // The cast lets UTF-8 bytes of 0x80 and above pass, where a signed char would be negative
        // and so below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
    if (control)
        return Corvantis::gettext("The name cannot contain control characters.");
    return std::nullopt;
}

std::string WorkspaceName::Insert(std::string_view text, std::string_view name)
{
    std::string result(text);
    const auto marker = result.find("%s");
    // Only the first marker is replaced, and text without one comes back unchanged.
    if (marker != std::string::npos)
        result.replace(marker, 2, name);
    return result;
}

} // namespace Corvantis::GUI
