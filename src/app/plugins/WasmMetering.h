#pragma once

#include <wabt/common.h>
#include <wabt/feature.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Corvantis::PluginHost {

// Gives a WebAssembly module an instruction budget it cannot escape: a counter
// global of its own, which no code of the module can name. Every function and
// every loop body pays at its start for the instructions it can run before the
// next such start (its straight-line code, with nested blocks, without nested
// loops), and the module traps once the counter drops below zero. So the budget
// bounds how many instructions the module runs, the payments' own included.
// The module must have been validated before.
class WasmMetering {
public:
    struct Result {
        // The module with the counter; empty when it could not be made.
        std::vector<std::uint8_t> module;
        // The counter's index among the module's globals.
        wabt::Index counter = 0;
        // Why there is no module.
        std::string problem;
    };

    // The metered module. Refused (with the problem) when a function nests blocks
    // deeper than maxNesting, which the module rewriter would walk recursively.
    static Result Instrument(const std::vector<char>& module, const wabt::Features& features,
                             std::uint64_t instructions, std::uint32_t maxNesting);

    // True when a counter read after a trap shows that the budget ran out.
    static bool Exhausted(std::int64_t counterValue) { return counterValue < 0; }
};

} // namespace Corvantis::PluginHost
