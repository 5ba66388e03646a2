#pragma once

#include <cstdint>

namespace Corvantis::PluginHost {

// What one WebAssembly plugin may use while it loads and runs. A plugin runs on
// the main thread during start-up: without these bounds an endless loop would hang
// the editor and a module could take gigabytes.
struct WasmLimits {
    // Instructions the plugin may run, about a second of the interpreter's work;
    // a plugin that runs out is stopped.
    static constexpr std::uint64_t MaxInstructions = 50'000'000;
    // Linear memory, in pages of 64 KiB: 64 MiB.
    static constexpr std::uint64_t MaxMemoryPages = 1024;
    // Elements of all tables together.
    static constexpr std::uint64_t MaxTableElements = 1u << 20;
    // Blocks, loops and ifs nested in one function; deeper code is refused.
    static constexpr std::uint32_t MaxNesting = 1024;

    std::uint64_t instructions = MaxInstructions;
    std::uint64_t memoryPages = MaxMemoryPages;
    std::uint64_t tableElements = MaxTableElements;
    std::uint32_t nesting = MaxNesting;
};

} // namespace Corvantis::PluginHost
