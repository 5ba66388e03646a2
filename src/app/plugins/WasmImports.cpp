/*
 * Builds the list of host objects a WebAssembly module needs before it can be instantiated, one
 * per import and in import order. Each function import is matched by module name, import name and
 * exact signature against a table of host functions: the "engine" pair and a small set of "env" C
 * functions. A function import with no match still gets a function, one that traps with a message
 * when called. Memories, tables, globals and tags are made fresh from their declared types. Every
 * created object is held in `objects` so the refs stay valid, and the exit code is shared with the
 * exit function through a shared pointer.
 */
#include "app/plugins/WasmImports.h"

#include "app/plugins/PluginHostFunctions.h"

#include <spdlog/spdlog.h>
#include <wabt/cast.h>

#include <algorithm>
#include <ctime>
#include <functional>

namespace Corvantis::PluginHost {

namespace {
namespace wi = wabt::interp;
using wabt::Type;

// Trap text for any failed memory access; it also opens the longer message built by
// textOutOfBounds.
constexpr const char* OutOfBounds = "out of bounds memory access";

// A host function's work: fills the results, or returns the text of a trap.
using Body = std::function<std::optional<std::string>(wi::Thread&, const wi::Values&, wi::Values&)>;

// One host function the module may import; it links only when module, name and signature all
// match, and its body is moved out when it links.
struct Shim {
    std::string module;
    std::string name;
    wi::FuncType type;
    Body body;
};

wi::FuncType signature(wi::ValueTypes params, wi::ValueTypes results)
{
    return wi::FuncType(std::move(params), std::move(results));
}

// Only parameter and result types are compared, so `env.clock` imported as `() -> i64` matches the
// 64-bit entry and not the 32-bit one.
bool sameSignature(const wi::FuncType& a, const wi::FuncType& b)
{
    return a.params == b.params && a.results == b.results;
}

// Joins the type names with ", " inside parentheses, so an empty list gives "()".
std::string describe(const wi::ValueTypes& types)
{
    std::string text;
    for (const Type type : types)
        text += (text.empty() ? "" : ", ") + wi::GetName(type);
    return "(" + text + ")";
}

std::string describe(const wi::FuncType& type) { return describe(type.params) + " -> " + describe(type.results); }

// Each function here has at most one result, so the list is sized to exactly one before it is
// written.
void setResult(wi::Values& results, wi::Value value)
{
    results.resize(1);
    results[0] = value;
}

// The memory of the module that made the call (its first one); empty when it has none.
wi::Memory::Ptr callerMemory(wi::Thread& thread)
{
    // The memory is taken from the instance of the calling function, not from any module-wide
    // state; only its first memory is used.
    wi::Instance* instance = thread.GetCallerInstance();
    if (instance == nullptr || instance->memories().empty())
        return {};
    return thread.store().UnsafeGet<wi::Memory>(instance->memories()[0]);
}

// The NUL-terminated text at offset; empty when it does not end inside the memory.
std::optional<std::string> readText(wi::Thread& thread, wi::u32 offset)
{
    wi::Memory::Ptr memory = callerMemory(thread);
    // Checked before the pointer arithmetic. With a 65536-byte memory, offset 65536 is refused
    // here rather than producing a pointer at the end.
    if (!memory || offset >= memory->ByteSize())
        return std::nullopt;
    const wi::u8* begin = memory->UnsafeData() + offset;
    const wi::u8* end = memory->UnsafeData() + memory->ByteSize();
    // The search stops at the end of memory, so text with no NUL is refused instead of being read
    // past it. Example: 16 bytes, offset 10, bytes 10 to 15 all nonzero gives nullopt.
    const wi::u8* terminator = std::find(begin, end, wi::u8{0});
    if (terminator == end)
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(terminator - begin));
}

// The message reports a size of 0 when the caller has no memory.
std::string textOutOfBounds(wi::Thread& thread, wi::u32 offset)
{
    wi::Memory::Ptr memory = callerMemory(thread);
    return fmt::format("{}: no text ending inside the {} bytes of memory at offset {}", OutOfBounds,
                       memory ? memory->ByteSize() : 0, offset);
}

// An i32 argument is read as unsigned, so -1 becomes 4294967295, which fails the bounds checks
// above instead of indexing backwards.
wi::u32 param(const wi::Values& params, std::size_t index) { return params[index].Get<wi::u32>(); }

std::vector<Shim> engineFunctions()
{
    std::vector<Shim> shims;
    // Logs at info level, with a newline appended to the module's text.
    shims.push_back({"engine", "Log", signature({Type::I32}, {}),
                     [](wi::Thread& thread, const wi::Values& params, wi::Values&) -> std::optional<std::string> {
                         const auto text = readText(thread, param(params, 0));
                         if (!text)
                             return textOutOfBounds(thread, param(params, 0));
                         spdlog::info("[PLUGIN] {}\n", *text);
                         return std::nullopt;
                     }});
    shims.push_back({"engine", "GetVersion", signature({}, {Type::I32}),
                     [](wi::Thread&, const wi::Values&, wi::Values& results) -> std::optional<std::string> {
                         // The version is returned as a signed 32-bit value to fit the i32 result.
                         setResult(results, wi::Value::Make(static_cast<wi::s32>(PluginHostFunctions::GetVersion())));
                         return std::nullopt;
                     }});
    return shims;
}

// Shared by memcpy and memmove. On success it returns the destination, as the C functions do.
Body copyBytes()
{
    return [](wi::Thread& thread, const wi::Values& params, wi::Values& results) -> std::optional<std::string> {
        wi::Memory::Ptr memory = callerMemory(thread);
        // Memory::Copy checks both ranges and allows them to overlap.
        if (!memory ||
            wabt::Failed(wi::Memory::Copy(*memory, param(params, 0), *memory, param(params, 1), param(params, 2))))
            return OutOfBounds;
        setResult(results, params[0]);
        return std::nullopt;
    };
}

// Clock selects the result width, so the 32-bit variant truncates std::clock() to s32.
template <typename Clock>
Body processClock()
{
    return [](wi::Thread&, const wi::Values&, wi::Values& results) -> std::optional<std::string> {
        setResult(results, wi::Value::Make(static_cast<Clock>(std::clock())));
        return std::nullopt;
    };
}

// exitCode is captured by value in the exit function, so that function keeps the shared value
// alive for as long as the store holds it.
std::vector<Shim> cLibrary(const std::shared_ptr<std::optional<int>>& exitCode)
{
    const Type i32 = Type::I32;
    std::vector<Shim> shims;
    shims.push_back(
        {"env", "memset", signature({i32, i32, i32}, {i32}),
         [](wi::Thread& thread, const wi::Values& params, wi::Values& results) -> std::optional<std::string> {
             wi::Memory::Ptr memory = callerMemory(thread);
             // Only the low byte is used, as in C memset: 0x1FF fills with 0xFF.
             const auto value = static_cast<wi::u8>(param(params, 1));
             if (!memory || wabt::Failed(memory->Fill(param(params, 0), value, param(params, 2))))
                 return OutOfBounds;
             setResult(results, params[0]);
             return std::nullopt;
         }});
    shims.push_back({"env", "memcpy", signature({i32, i32, i32}, {i32}), copyBytes()});
    shims.push_back({"env", "memmove", signature({i32, i32, i32}, {i32}), copyBytes()});
    // abort only traps, so the exit code stays empty.
    shims.push_back(
        {"env", "abort", signature({}, {}),
         [](wi::Thread&, const wi::Values&, wi::Values&) -> std::optional<std::string> { return "abort called"; }});
    shims.push_back({"env", "exit", signature({i32}, {}),
                     [exitCode](wi::Thread&, const wi::Values& params, wi::Values&) -> std::optional<std::string> {
                         // The code is recorded before trapping. The trap is what ends the
                         // module's run, and the recorded code is how a caller tells exit() apart
                         // from other traps.
                         const auto code = static_cast<int>(params[0].Get<wi::s32>());
                         *exitCode = code;
                         return "exit called with code " + std::to_string(code);
                     }});
    // clock_t is 32 bits wide on some C libraries for WebAssembly and 64 on others.
    shims.push_back({"env", "clock", signature({}, {Type::I64}), processClock<wi::s64>()});
    // A second entry under the same name; makeFunction tries each `clock` in turn until one
    // matches the signature.
    shims.push_back({"env", "clock", signature({}, {i32}), processClock<wi::s32>()});
    shims.push_back(
        {"env", "puts", signature({i32}, {i32}),
         [](wi::Thread& thread, const wi::Values& params, wi::Values& results) -> std::optional<std::string> {
             const auto text = readText(thread, param(params, 0));
             if (!text)
                 return textOutOfBounds(thread, param(params, 0));
             // Logged at debug level. The returned count is the text length plus one, so "hi"
             // gives 3.
             spdlog::debug("[PLUGIN] {}", *text);
             setResult(results, wi::Value::Make(static_cast<wi::s32>(text->size() + 1)));
             return std::nullopt;
         }});
    return shims;
}

// Adapts a Body to the interpreter's callback: a returned message becomes a Trap in the store plus
// Result::Error, and no message means Ok.
wi::HostFunc::Callback toCallback(Body body)
{
    return [body = std::move(body)](wi::Thread& thread, const wi::Values& params, wi::Values& results,
                                    wi::Trap::Ptr* trap) -> wabt::Result {
        if (auto message = body(thread, params, results)) {
            *trap = wi::Trap::New(thread.store(), *message);
            return wabt::Result::Error;
        }
        return wabt::Result::Ok;
    };
}

// A body that traps with a fixed message on every call and never touches the results.
Body trapping(std::string message)
{
    return [message = std::move(message)](wi::Thread&, const wi::Values&, wi::Values&) -> std::optional<std::string> {
        return message;
    };
}

// Looks at names and kind only, not the signature, so a wrongly typed import still counts as
// present here.
bool imports(const wi::Module& module, const std::string& moduleName, const std::string& name)
{
    return std::any_of(module.import_types().begin(), module.import_types().end(), [&](const wi::ImportType& import) {
        return import.module == moduleName && import.name == name && import.type->kind == wabt::ExternalKind::Func;
    });
}
} // namespace

// The engine check runs first, so only a missing import is reported here; a wrong signature is
// reported later by makeFunction. Refs are then built in import order, one per import, as
// instantiation expects.
WasmImports::WasmImports(wi::Store& store, const wi::Module& module) : store(store)
{
    // The two engine functions are reported when missing, as plugins are expected to use them.
    for (const char* name : {"Log", "GetVersion"}) {
        if (!imports(module, "engine", name))
            spdlog::error("Failed to link engine_{}: {}", name, "the module does not import this function");
    }
    for (const wi::ImportType& import : module.import_types())
        refs.push_back(makeImport(import));
}

// Keeping the pointer ties the object's lifetime to this WasmImports, while the caller gets only
// the Ref.
wi::Ref WasmImports::keep(wi::Object::Ptr object)
{
    const wi::Ref ref = object.ref();
    objects.push_back(std::move(object));
    return ref;
}

wi::Ref WasmImports::makeImport(const wi::ImportType& import)
{
    const wi::ExternType* type = import.type.get();
    switch (type->kind) {
    case wabt::ExternalKind::Func: return makeFunction(import, *wabt::cast<wi::FuncType>(type));
    case wabt::ExternalKind::Memory: return keep(wi::Memory::New(store, *wabt::cast<wi::MemoryType>(type)));
    case wabt::ExternalKind::Table: return keep(wi::Table::New(store, *wabt::cast<wi::TableType>(type)));
    case wabt::ExternalKind::Global:
        // The global starts from a default-constructed Value rather than a value the module
        // supplies.
        return keep(wi::Global::New(store, *wabt::cast<wi::GlobalType>(type), wi::Value{}));
    case wabt::ExternalKind::Tag: return keep(wi::Tag::New(store, *wabt::cast<wi::TagType>(type)));
    }
    // Reached only for a kind the switch does not list.
    return wi::Ref::Null;
}

wi::Ref WasmImports::makeFunction(const wi::ImportType& import, const wi::FuncType& type)
{
    // The table is rebuilt for every function import, so moving a matched body out cannot affect a
    // later import.
    std::vector<Shim> shims = engineFunctions();
    for (Shim& shim : cLibrary(exitCode))
        shims.push_back(std::move(shim));

    // Tells a known name with the wrong signature apart from a name the editor does not know at
    // all.
    bool nameKnown = false;
    for (Shim& shim : shims) {
        if (shim.module != import.module || shim.name != import.name)
            continue;
        nameKnown = true;
        // The first shim matching both name and signature wins. For example, `env.clock` imported
        // as `() -> i32` skips the i64 entry and links the s32 one.
        if (sameSignature(shim.type, type))
            return keep(wi::HostFunc::New(store, type, toCallback(std::move(shim.body))));
    }

    const std::string qualified = import.module + "." + import.name;
    std::string problem = "unknown import " + qualified + " called";
    // Only an `engine` import is logged at link time. A mistyped `env` import just traps if it is
    // called.
    if (nameKnown) {
        problem = qualified + " imported as " + describe(type) + ", which the editor does not provide";
        if (import.module == "engine")
            spdlog::error("Failed to link engine_{}: {}", import.name, problem);
    }
    // Every function import gets a function, so instantiation does not fail on an unmatched
    // import; the problem text surfaces only when the module calls it.
    return keep(wi::HostFunc::New(store, type, toCallback(trapping(std::move(problem)))));
}

} // namespace Corvantis::PluginHost
