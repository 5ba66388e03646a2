#pragma once

#include <string>
#include <string_view>

namespace Corvantis::Git {

// Text that comes from package repositories (package descriptions, READMEs, the
// remote's messages) or names them (their URLs), made fit to show and to log.
class RemoteText {
public:
    // The text without control characters (C0 but tab and line feed where
    // keepLines is set, DEL and C1), so that it can neither move the terminal's
    // cursor nor draw as something else. Everything else is kept as it is.
    static std::string Clean(std::string_view text, bool keepLines = false);

    // The text with the user part of every URL ("scheme://user:password@host")
    // replaced by "***", so that a password or token written into a repository's
    // URL never reaches the log or the screen.
    static std::string RedactCredentials(std::string_view text);
};

} // namespace Corvantis::Git
