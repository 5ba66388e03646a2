#pragma once

#include <filesystem>

namespace Corvantis::Platform {

// The per-user base folders of the freedesktop base-directory rules.
class XdgDirectories {
public:
    // $XDG_DATA_HOME, else $HOME/.local/share; empty when neither is set.
    static std::filesystem::path DataHome();

    // $XDG_CONFIG_HOME, else $HOME/.config; empty when neither is set.
    static std::filesystem::path ConfigHome();

    // The folder named by an XDG variable's value, else home joined with the fallback.
    // A relative value is invalid under the rules and ignored. Empty when neither helps.
    static std::filesystem::path Resolve(const char* value, const char* home, const std::filesystem::path& fallback);
};

} // namespace Corvantis::Platform
