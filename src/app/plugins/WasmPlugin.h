#pragma once

#include <filesystem>

namespace Corvantis::PluginHost {

// Runs a WebAssembly plugin: its exported "PluginMain" is called once through the
// interpreter and nothing calls into the module afterwards, so the module, its
// memory and the interpreter state are released when Run returns.
class WasmPlugin {
public:
    // True when PluginMain ran to its end (or the module called exit(0)); every
    // failure is logged at error level.
    static bool Run(const std::filesystem::path& file);
};

} // namespace Corvantis::PluginHost
