#pragma once

#include <wabt/interp/interp.h>

#include <memory>
#include <optional>
#include <string>

namespace Corvantis::PluginHost {

// Everything a WebAssembly plugin may import, built before the module is
// instantiated: the host module "engine" ("Log", "GetVersion"), a small C library
// under "env" (memset, memcpy, memmove, abort, exit, clock, puts), and for any
// other function a stand-in that traps when called, so a module that merely
// declares an import still runs. Memories, tables and globals a module imports
// are made fresh from their declared types.
class WasmImports {
public:
    // Logs the link failures of the two engine functions, one error line each.
    WasmImports(wabt::interp::Store& store, const wabt::interp::Module& module);

    // One entry per import of the module, in import order.
    const wabt::interp::RefVec& Refs() const { return refs; }

    // The code the module passed to exit(), which ends its run through a trap.
    std::optional<int> ExitCode() const { return *exitCode; }

private:
    wabt::interp::Store& store;
    // Shared with the exit() function, which the store may hold longer than this object.
    std::shared_ptr<std::optional<int>> exitCode = std::make_shared<std::optional<int>>();
    wabt::interp::RefVec refs;
    // Kept alive with the imports: the store does not own references to them.
    std::vector<wabt::interp::Object::Ptr> objects;

    wabt::interp::Ref makeImport(const wabt::interp::ImportType& import);
    wabt::interp::Ref makeFunction(const wabt::interp::ImportType& import, const wabt::interp::FuncType& type);
    wabt::interp::Ref keep(wabt::interp::Object::Ptr object);
};

} // namespace Corvantis::PluginHost
