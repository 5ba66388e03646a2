#pragma once

#include "app/plugins/PluginRecord.h"

#include <filesystem>
#include <vector>

// Loads the editor's plugins from the "plugins" folder of the settings folder:
// ".wasm" files run through the WebAssembly interpreter, every other entry is tried
// as a native shared object. Main thread only.
class PluginManager {
public:
    static PluginManager& Get();
    // For tests: every plugin unloaded and the list empty, as a new process has it.
    static void ResetForTesting();

    PluginManager(const PluginManager&) = delete;
    PluginManager& operator=(const PluginManager&) = delete;

    // Starts from an empty list; one plugin's failure is logged and the next one loads.
    void LoadAll();
    // Frees every native library; the records stay, without their handles.
    void UnloadAll();
    const std::vector<PluginRecord>& GetPlugins() const { return plugins; }

    static std::filesystem::path GetPluginsFolder();

private:
    PluginManager() = default;

    // The folder's direct entries in file-name order, so plugins load (and their
    // hooks run) in the same order on every start. Empty, logged, when it cannot be read.
    static std::vector<std::filesystem::path> listEntries(const std::filesystem::path& folder);
    void load(const std::filesystem::path& entry);

    std::vector<PluginRecord> plugins;
};
