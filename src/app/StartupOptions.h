#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Corvantis {

// The editor's command-line options. Each argument is compared whole and
// case-sensitively; "--project" and "--scene" take the next argument as their
// value (even when it looks like an option); the last occurrence wins; anything
// else is ignored.
struct StartupOptions {
    bool sameDirConfig = false;
    bool noSplash = false;
    std::optional<std::string> projectPath;
    std::optional<std::string> sceneName;
    bool showDebugMenu = false;

    static StartupOptions Parse(const std::vector<std::string>& arguments);
    static StartupOptions Parse(int argc, char** argv);
};

} // namespace Corvantis
