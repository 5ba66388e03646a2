#include "app/plugins/WasmPlugin.h"

#include "app/platform/FileReader.h"
#include "app/plugins/WasmImports.h"
#include "app/plugins/WasmMetering.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>
#include <wabt/binary-reader.h>
#include <wabt/cast.h>
#include <wabt/error.h>
#include <wabt/interp/binary-reader-interp.h>
#include <wabt/interp/interp.h>

#include <algorithm>
#include <optional>
#include <string>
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

wabt::ReadBinaryOptions readOptions(const wabt::Features& features)
{
    return wabt::ReadBinaryOptions(features, nullptr, false, true, true);
}

// Lowers the maximum of each of the memories (or tables) so that together they
// stay near the cap; false, with the problem, when their initial sizes alone are
// more than it.
bool capLimits(const std::vector<wabt::Limits*>& limits, std::uint64_t cap, const char* what, const char* unit,
               std::string& problem)
{
    std::uint64_t initial = 0;
    for (const wabt::Limits* limit : limits)
        initial += std::min<std::uint64_t>(limit->initial, cap + 1);
    if (initial > cap) {
        problem = fmt::format("{} of more than {} {} asked for, more than a plugin may have", what, cap, unit);
        return false;
    }
    const std::uint64_t share = limits.empty() ? cap : std::max<std::uint64_t>(cap / limits.size(), 1);
    for (wabt::Limits* limit : limits) {
        const std::uint64_t allowed = std::max(limit->initial, share);
        limit->max = limit->has_max ? std::min(limit->max, allowed) : allowed;
        limit->has_max = true;
    }
    return true;
}

// The module's own and imported memories and tables, capped before anything of
// them is made.
bool capResources(wi::ModuleDesc& description, const WasmLimits& limits, std::string& problem)
{
    std::vector<wabt::Limits*> memories;
    std::vector<wabt::Limits*> tables;
    for (wi::MemoryDesc& memory : description.memories)
        memories.push_back(&memory.type.limits);
    for (wi::TableDesc& table : description.tables)
        tables.push_back(&table.type.limits);
    for (wi::ImportDesc& import : description.imports) {
        wi::ExternType* type = import.type.type.get();
        if (auto* memory = wabt::dyn_cast<wi::MemoryType>(type))
            memories.push_back(&memory->limits);
        else if (auto* table = wabt::dyn_cast<wi::TableType>(type))
            tables.push_back(&table->limits);
    }
    return capLimits(memories, limits.memoryPages, "memory", "pages", problem) &&
        capLimits(tables, limits.tableElements, "tables", "elements", problem);
}

// What is left of the instruction budget after PluginMain stopped.
std::int64_t budgetLeft(wi::Store& store, const wi::Instance& instance, wabt::Index counter)
{
    return store.UnsafeGet<wi::Global>(instance.globals()[counter])->Get().Get<wi::s64>();
}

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

bool WasmPlugin::Run(const std::filesystem::path& file, const WasmLimits& limits)
{
    // The store holds the module, its instance and everything they use.
    wi::Store store;

    auto bytes = readFile(file);
    if (!bytes) {
        spdlog::error("Failed to open WASM file");
        return false;
    }

    // Validated as written first: the budget's counter must be out of reach of
    // any index the module's code uses.
    wabt::Errors errors;
    wi::ModuleDesc description;
    const std::string name = file.filename().string();
    if (wabt::Failed(wi::ReadBinaryInterp(name, bytes->data(), bytes->size(), readOptions(store.features()), &errors,
                                          &description))) {
        spdlog::error("m3_ParseModule failed: {}", describe(errors));
        return false;
    }
    WasmMetering::Result metered =
        WasmMetering::Instrument(*bytes, store.features(), limits.instructions, limits.nesting);
    bytes.reset();
    description = {};
    if (metered.module.empty()) {
        spdlog::error("m3_ParseModule failed: {}", metered.problem);
        return false;
    }
    const wabt::Result parsed = wi::ReadBinaryInterp(name, metered.module.data(), metered.module.size(),
                                                     readOptions(store.features()), &errors, &description);
    metered.module = {};
    if (wabt::Failed(parsed)) {
        spdlog::error("m3_ParseModule failed: {}", describe(errors));
        return false;
    }
    std::string problem;
    if (!capResources(description, limits, problem)) {
        spdlog::error("m3_LoadModule failed: {}", problem);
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
        if (WasmMetering::Exhausted(budgetLeft(store, *instance, metered.counter)))
            spdlog::error("m3_CallV failed: PluginMain ran past its budget of {} instructions and was stopped",
                          limits.instructions);
        else
            spdlog::error("m3_CallV failed: {}", describe(trap, "call failed"));
        return false;
    }
    return true;
}

} // namespace Corvantis::PluginHost
