#include "app/plugins/WasmPlugin.h"
#include "app/platform/HelperProgram.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using Corvantis::Platform::HelperProgram;
using Corvantis::PluginHost::WasmLimits;
using Corvantis::PluginHost::WasmPlugin;

namespace {

const fs::path FixtureDir = fs::path(CORVANTIS_TEST_DATA_DIR) / "plugins";
const std::string Stopped = "m3_CallV failed: PluginMain ran past its budget of ";

WasmLimits budget(std::uint64_t instructions)
{
    WasmLimits limits;
    limits.instructions = instructions;
    return limits;
}

// A plugin whose PluginMain nests that many blocks, built by wat2wasm.
fs::path nestedBlocks(const TempDir& folder, int depth)
{
    std::string text = "(module (func (export \"PluginMain\")";
    for (int i = 0; i < depth; ++i)
        text += " (block";
    text += std::string(static_cast<std::size_t>(depth), ')') + "))";
    const fs::path source = folder / ("nested-" + std::to_string(depth) + ".wat");
    const fs::path module = folder / ("nested-" + std::to_string(depth) + ".wasm");
    TempDir::WriteFile(source, text);
    EXPECT_EQ(HelperProgram::Run({"wat2wasm", source.string(), "-o", module.string()}), 0);
    return module;
}

void appendLeb(std::string& bytes, std::size_t value)
{
    do {
        const auto low = static_cast<char>(value & 0x7f);
        value >>= 7;
        bytes += static_cast<char>(low | (value != 0 ? 0x80 : 0));
    } while (value != 0);
}

void appendSection(std::string& bytes, char id, const std::string& content)
{
    bytes += id;
    appendLeb(bytes, content.size());
    bytes += content;
}

// The same far deeper than wat2wasm itself can nest (its parser recurses): the
// binary is written out here.
fs::path deeplyNestedBlocks(const TempDir& folder, std::size_t depth)
{
    std::string bytes("\0asm\x01\0\0\0", 8);
    appendSection(bytes, 1, std::string("\x01\x60\0\0", 4));
    appendSection(bytes, 3, std::string("\x01\0", 2));
    appendSection(bytes, 7, std::string("\x01\x0aPluginMain\0\0", 14));
    std::string body(1, '\0');
    for (std::size_t i = 0; i < depth; ++i)
        body += "\x02\x40";
    body += std::string(depth + 1, '\x0b');
    std::string code(1, '\x01');
    appendLeb(code, body.size());
    appendSection(bytes, 10, code + body);
    const fs::path module = folder / "deep.wasm";
    TempDir::WriteFile(module, bytes);
    return module;
}

} // namespace

// The budget counts instructions, the loops' and calls' included: the same
// honest plugin runs under a budget that covers its work and is stopped under
// one that does not; a loop of calls that never deepens the stack is stopped too.
TEST(WasmPlugin, TheInstructionBudgetStopsWhatRunsPastIt)
{
    LogCapture log;
    EXPECT_TRUE(WasmPlugin::Run(FixtureDir / "busy-then-done.wasm", budget(40'000'000)));
    EXPECT_TRUE(log.Contains("[PLUGIN] counted\n", LogCapture::Info));
    EXPECT_FALSE(log.Contains(Stopped));

    log.Clear();
    EXPECT_FALSE(WasmPlugin::Run(FixtureDir / "busy-then-done.wasm", budget(1'000'000)));
    EXPECT_TRUE(log.Contains(Stopped + "1000000 instructions and was stopped", LogCapture::Error));
    EXPECT_FALSE(log.Contains("[PLUGIN] counted"));

    log.Clear();
    EXPECT_FALSE(WasmPlugin::Run(FixtureDir / "endless-recursion.wasm", budget(1'000'000)));
    EXPECT_TRUE(log.Contains(Stopped + "1000000 instructions and was stopped", LogCapture::Error));

    // A trap of the plugin's own stays its own.
    log.Clear();
    EXPECT_FALSE(WasmPlugin::Run(FixtureDir / "trap.wasm", budget(1'000'000)));
    EXPECT_TRUE(log.Contains("m3_CallV failed: unreachable", LogCapture::Error));
    EXPECT_FALSE(log.Contains(Stopped));
}

// The budget is added by rewriting the module, which walks nested code: code
// nested deeper than the limit is refused before that, code at the limit runs.
TEST(WasmPlugin, CodeNestedDeeperThanTheLimitIsRefused)
{
    TempDir folder;
    LogCapture log;
    EXPECT_TRUE(WasmPlugin::Run(nestedBlocks(folder, WasmLimits::MaxNesting)));
    EXPECT_FALSE(log.Contains("failed"));
    EXPECT_FALSE(WasmPlugin::Run(nestedBlocks(folder, WasmLimits::MaxNesting + 1)));
    EXPECT_TRUE(log.Contains("m3_ParseModule failed: blocks nested 1025 deep, more than the 1024 a plugin may use",
                             LogCapture::Error));
    EXPECT_FALSE(WasmPlugin::Run(deeplyNestedBlocks(folder, 1'000'000)));
    EXPECT_TRUE(log.Contains("m3_ParseModule failed: blocks nested 1000000 deep", LogCapture::Error));
}
