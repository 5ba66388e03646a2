/*
 * Keeps the process-wide list of loaded plugins: LoadAll scans the plugins folder under the
 * settings directory in sorted order and loads each entry as WebAssembly or native, and UnloadAll
 * retires UI hooks before freeing native libraries. Wasm plugins are run once and recorded without
 * a handle. Load failures, exceptions included, are logged and skipped, so one bad plugin does not
 * stop the rest.
 */
#include "app/plugins/PluginManager.h"

#include "app/Paths.h"
#include "app/plugins/NativePlugin.h"
#include "app/plugins/PluginHostFunctions.h"
#include "app/plugins/WasmPlugin.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <exception>
#include <system_error>

using Corvantis::PluginHost::NativePlugin;
using Corvantis::PluginHost::PluginHostFunctions;
using Corvantis::PluginHost::WasmPlugin;

PluginManager& PluginManager::Get()
{
    static PluginManager instance;
    return instance;
}

void PluginManager::ResetForTesting()
{
    PluginManager& manager = Get();
    // Nothing loaded means nothing to retire, so an empty manager skips UnloadAll and its log
    // line.
    if (manager.plugins.empty())
        return;
    manager.UnloadAll();
    manager.plugins.clear();
}

std::filesystem::path PluginManager::GetPluginsFolder() { return Paths::GetConfigDirectory() / "plugins"; }

std::vector<std::filesystem::path> PluginManager::listEntries(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        spdlog::error("Cannot create the plugins folder {}: {}", folder.string(), error.message());
        return {};
    }
    std::vector<std::filesystem::path> entries;
    // An error from opening or advancing ends the loop, and the whole listing is then discarded
    // rather than loading a partial set.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        entries.push_back(it->path());
    if (error) {
        spdlog::error("Cannot read the plugins folder {}: {}", folder.string(), error.message());
        return {};
    }
    // Sorting by path makes the load order the same on every run, whatever order the directory
    // gives.
    std::sort(entries.begin(), entries.end());
    return entries;
}

void PluginManager::LoadAll()
{
    plugins.clear();
    if (Paths::GetConfigDirectory().empty()) {
        spdlog::error("The settings folder is not known; no plugins loaded");
        return;
    }
    for (const std::filesystem::path& entry : listEntries(GetPluginsFolder()))
        load(entry);
}

void PluginManager::load(const std::filesystem::path& entry)
{
    spdlog::info("Loading plugin: {}", entry.filename().string());
    try {
        // Exactly ".wasm": other spellings are tried as native libraries.
        if (entry.extension() == ".wasm") {
            if (WasmPlugin::Run(entry)) {
                PluginRecord record;
                record.path = std::filesystem::absolute(entry);
                record.kind = PluginKind::Wasm;
                plugins.push_back(std::move(record));
            }
        } else if (auto record = NativePlugin::Load(entry)) {
            plugins.push_back(std::move(*record));
        }
    } catch (const std::exception& error) {
        // Such as a module asking for more memory than there is.
        spdlog::error("Failed to load plugin {}: {}", entry.filename().string(), error.what());
    }
}

void PluginManager::UnloadAll()
{
    spdlog::info("Unloading plugins");
    // Retiring first means no hook can call into a library after dlclose.
    PluginHostFunctions::RetireHooks();
    for (PluginRecord& record : plugins)
        NativePlugin::Unload(record);
}
