#pragma once

#include "app/plugins/WasmLimits.h"

#include <filesystem>

namespace Corvantis::PluginHost {

// Runs a WebAssembly plugin: its exported "PluginMain" is called once through the
// interpreter and nothing calls into the module afterwards, so the module, its
// memory and the interpreter state are released when Run returns. The plugin
// runs within the limits: its memories and tables are capped before it is
// instantiated (asking for more from the start refuses the plugin; growing past
// the cap fails as the module's declared maximum does), and it is stopped when
// its instructions run out.
class WasmPlugin {
public:
    // True when PluginMain ran to its end (or the module called exit(0)); every
    // failure is logged at error level.
    static bool Run(const std::filesystem::path& file, const WasmLimits& limits = {});
};

} // namespace Corvantis::PluginHost
