#pragma once

#include "app/plugins/PluginApi.h"

#include <spdlog/logger.h>

#include <cstdint>
#include <filesystem>
#include <memory>

enum class PluginKind : std::int32_t { Native = 0, Wasm = 1 };

// One loaded plugin, as the preferences window lists it.
struct PluginRecord {
    // The dlopen handle of a native plugin; null for a WebAssembly plugin and once unloaded.
    void* handle = nullptr;
    // A native plugin's own logger; empty for a WebAssembly plugin.
    std::shared_ptr<spdlog::logger> logger;
    // The table handed to a native plugin's PluginMain; all null for WebAssembly.
    PluginHostApi api{};
    std::filesystem::path path;
    PluginKind kind = PluginKind::Native;
    // The logger table `api.Logger` points to. Held apart from the record so its
    // address survives the list growing.
    std::unique_ptr<PluginLoggerApi> loggerApi;
};
