#include "app/plugins/NativePlugin.h"

#include "app/platform/RegularFile.h"
#include "app/plugins/PluginHostFunctions.h"

#include <spdlog/spdlog.h>

#include <dlfcn.h>

namespace Corvantis::PluginHost {

namespace {
std::string lastLoaderError()
{
    const char* error = dlerror();
    return error != nullptr ? error : "unknown error";
}
} // namespace

std::optional<PluginRecord> NativePlugin::Load(const std::filesystem::path& file)
{
    const std::string name = file.filename().string();
    // An absolute path, so the loader never searches its library folders for it.
    const std::filesystem::path absolute = std::filesystem::absolute(file);
    // The loader would wait for ever on a FIFO in a library's place.
    if (Platform::RegularFile checked; !checked.Open(absolute)) {
        spdlog::error("Failed to load plugin: {}", name);
        spdlog::error("{}", checked.Error());
        return std::nullopt;
    }
    void* handle = dlopen(absolute.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        spdlog::error("Failed to load plugin: {}", name);
        spdlog::error("{}", lastLoaderError());
        return std::nullopt;
    }

    auto pluginMain = reinterpret_cast<PluginMainFunction>(dlsym(handle, "PluginMain"));
    if (pluginMain == nullptr) {
        spdlog::error("Failed to find function: PluginMain");
        dlclose(handle);
        return std::nullopt;
    }

    PluginRecord record;
    record.handle = handle;
    record.logger = createLogger(name);
    record.loggerApi = PluginHostFunctions::MakeLoggerApi(*record.logger);
    record.api = PluginHostFunctions::MakeHostApi(record.loggerApi.get());
    record.path = absolute;
    record.kind = PluginKind::Native;

    pluginMain(record.api);
    return record;
}

void NativePlugin::Unload(PluginRecord& record)
{
    if (record.kind != PluginKind::Native || record.handle == nullptr)
        return;
    if (dlclose(record.handle) != 0)
        spdlog::error("Failed to unload plugin {}: {}", record.path.filename().string(), lastLoaderError());
    record.handle = nullptr;
}

std::shared_ptr<spdlog::logger> NativePlugin::createLogger(const std::string& name)
{
    std::shared_ptr<spdlog::logger> engine = spdlog::get("EngineLogger");
    if (!engine)
        engine = spdlog::default_logger();

    auto logger = std::make_shared<spdlog::logger>(name, engine->sinks().begin(), engine->sinks().end());
    logger->set_level(engine->level());
    // Its warnings and errors reach the console and the log file at once too.
    logger->flush_on(engine->flush_level());
    try {
        spdlog::register_logger(logger);
    } catch (const spdlog::spdlog_ex&) {
        // Another logger (the editor's own, or another plugin's) has this name; the
        // plugin still logs, under the same name, without being registered.
        spdlog::warn("A logger named {} already exists; the plugin's logger is not registered", name);
    }
    return logger;
}

} // namespace Corvantis::PluginHost
