#pragma once

#include "app/plugins/PluginApi.h"

#include <spdlog/logger.h>

#include <memory>

namespace Corvantis::PluginHost {

// The host side of the tables native plugins receive (see PluginApi.h).
class PluginHostFunctions {
public:
    // The plugin interface version: 1. WebAssembly plugins read it too.
    static int GetVersion();

    // A host table whose logger entry is the given table and whose UI entry is the shared one.
    static PluginHostApi MakeHostApi(PluginLoggerApi* loggerApi);

    // The six level functions bound to one plugin's logger; the logger must outlive the table.
    static std::unique_ptr<PluginLoggerApi> MakeLoggerApi(spdlog::logger& logger);

    // The one user-interface table of all plugins.
    static PluginUiApi* UiApi();

    // Hooks registered through the UI table until now never run again: their code
    // is about to be unloaded.
    static void RetireHooks();
};

} // namespace Corvantis::PluginHost
