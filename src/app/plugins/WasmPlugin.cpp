#include "app/plugins/WasmPlugin.h"

#include "app/platform/FileReader.h"
#include "app/plugins/WasmImports.h"

#include <spdlog/spdlog.h>
#include <wabt/binary-reader.h>
#include <wabt/error.h>
#include <wabt/interp/binary-reader-interp.h>
#include <wabt/interp/interp.h>

#include <optional>
#include <vector>

namespace Corvantis::PluginHost {

namespace {
namespace wi = wabt::interp;

// Only a regular file: a FIFO in a module's place must not stop start-up.
std::optional<std::vector<char>> readFile(const std::filesystem::path& file)
{
    using Corvantis::Platform::FileReader;
    std::string text;
    const FileReader::Outcome read = FileReader().Read(file.string(), FileReader::Links::Follow, text);
    if (read != FileReader::Outcome::Read) {
        spdlog::error("Cannot read the plugin {}: {}", file.filename().string(), FileReader::Describe(read));
        return std::nullopt;
    }
    return std::vector<char>(text.begin(), text.end());
}

std::string describe(const wabt::Errors& errors)
{
    std::string text;
    for (const wabt::Error& error : errors)
        text += (text.empty() ? "" : "; ") + error.message;
    return text.empty() ? "invalid module" : text;
}

std::string describe(const wi::Trap::Ptr& trap, const char* fallback) { return trap ? trap->message() : fallback; }

// The exported function "PluginMain"; empty, with the reason, when there is none to call.
wi::Func::Ptr findPluginMain(wi::Store& store, const wi::Module& module, const wi::Instance& instance,
                             std::string& problem)
{
    const auto& exports = module.export_types();
    for (std::size_t index = 0; index < exports.size(); ++index) {
        if (exports[index].name != "PluginMain")
            continue;
        wi::Func::Ptr function;
        if (wabt::Failed(store.Get(instance.exports()[index], &function))) {
            problem = "PluginMain is not a function";
            return {};
        }
        if (!function->type().params.empty()) {
            problem = "PluginMain takes parameters";
            return {};
        }
        return function;
    }
    problem = "function lookup failed: PluginMain";
    return {};
}
} // namespace

bool WasmPlugin::Run(const std::filesystem::path& file)
{
    // The store holds the module, its instance and everything they use.
    wi::Store store;

    auto bytes = readFile(file);
    if (!bytes) {
        spdlog::error("Failed to open WASM file");
        return false;
    }

    wabt::Errors errors;
    wi::ModuleDesc description;
    const wabt::ReadBinaryOptions options(store.features(), nullptr, false, true, true);
    const wabt::Result parsed =
        wi::ReadBinaryInterp(file.filename().string(), bytes->data(), bytes->size(), options, &errors, &description);
    bytes.reset();
    if (wabt::Failed(parsed)) {
        spdlog::error("m3_ParseModule failed: {}", describe(errors));
        return false;
    }

    wi::Module::Ptr module = wi::Module::New(store, std::move(description));
    const WasmImports imports(store, *module);
    wi::Trap::Ptr trap;
    wi::Instance::Ptr instance = wi::Instance::Instantiate(store, module.ref(), imports.Refs(), &trap);
    if (!instance) {
        spdlog::error("m3_LoadModule failed: {}", describe(trap, "instantiation failed"));
        return false;
    }

    std::string problem;
    wi::Func::Ptr pluginMain = findPluginMain(store, *module, *instance, problem);
    if (!pluginMain) {
        spdlog::error("m3_FindFunction failed: {}", problem);
        return false;
    }

    // The thread's value and call stacks are bounded (64 KiB each), so runaway
    // recursion traps instead of exhausting the editor's memory.
    wi::Thread thread(store);
    wi::Values results;
    trap.reset();
    // exit(0) is how a C program ends normally; any other exit code is a failure.
    if (wabt::Failed(pluginMain->Call(thread, {}, results, &trap)) && imports.ExitCode() != 0) {
        spdlog::error("m3_CallV failed: {}", describe(trap, "call failed"));
        return false;
    }
    return true;
}

} // namespace Corvantis::PluginHost
