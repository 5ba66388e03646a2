#pragma once

#include "app/plugins/PluginRecord.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace Corvantis::PluginHost {

// A shared object plugin: loaded with dlopen, given its own logger and the host
// tables, and its "PluginMain" called once. It stays loaded until Unload.
class NativePlugin {
public:
    // The record of the loaded plugin; empty when the library cannot be loaded or
    // has no "PluginMain" (logged at error level).
    static std::optional<PluginRecord> Load(const std::filesystem::path& file);

    // Frees the library; the record stays, without its handle.
    static void Unload(PluginRecord& record);

private:
    // A logger named after the plugin file, on the editor logger's sinks and at its level.
    static std::shared_ptr<spdlog::logger> createLogger(const std::string& name);
};

} // namespace Corvantis::PluginHost
