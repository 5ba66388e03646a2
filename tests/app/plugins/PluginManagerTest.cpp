/*
 * Tests the plugin manager by copying fixture plugins, both WebAssembly modules and native shared
 * objects, into the plugins folder, calling LoadAll, and checking the records it returns and the
 * log lines captured. Each test gets its own settings folder and log capture as fixture members,
 * and TearDown unloads everything and removes the plugins' loggers from the spdlog registry. The
 * drawing helpers run the UIHooks pre- and post-draw hooks around each window's contents, the way
 * an editor window would, so hooks that native plugins register can be seen and clicked in a
 * headless ImGui.
 */
#include "app/plugins/PluginManager.h"
#include "app/GuiLogSink.h"
#include "app/Logging.h"
#include "app/UIHooks.h"
#include "app/plugins/PluginHostFunctions.h"
#include "support/ImGuiHeadless.h"
#include "support/LogCapture.h"
#include "support/SettingsFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using Corvantis::Logging;
using Corvantis::PluginHost::PluginHostFunctions;

namespace {
// CORVANTIS_TEST_DATA_DIR comes from the build as a compile definition; every fixture plugin is
// copied from here.
const fs::path FixtureDir = fs::path(CORVANTIS_TEST_DATA_DIR) / "plugins";
// Plain ints for the levels, passed to LogCapture as the level a line must have been logged at.
constexpr int Info = spdlog::level::info;
constexpr int Warn = spdlog::level::warn;
constexpr int Error = spdlog::level::err;

// Keeps only the file name, so expected lists need no folder, and keeps the order GetPlugins
// gives, which the tests check.
std::vector<std::string> fileNames(const std::vector<PluginRecord>& plugins)
{
    std::vector<std::string> names;
    for (const auto& plugin : plugins)
        names.push_back(plugin.path.filename().string());
    return names;
}

// Pre-draw hooks run before the contents and post-draw hooks after, all between Begin and End, so
// any widget a hook adds belongs to this window. SetCurrentWindow comes first so a hook asking for
// the current window gets this title.
void drawWindow(const char* title)
{
    ImGui::Begin(title);
    UIHooks::RunPreDrawHooks(title);
    UIHooks::SetCurrentWindow(title);
    ImGui::Text("Contents");
    UIHooks::RunPostDrawHooks(title);
    ImGui::End();
}

// Draws two windows so a hook's title pattern can be shown to match one of them and not the other.
void drawInspectorAndHierarchy()
{
    drawWindow("Inspector");
    drawWindow("Hierarchy");
}
} // namespace

class PluginManagerTest : public testing::Test {
protected:
    fs::path Folder() const { return PluginManager::GetPluginsFolder(); }

    // An empty `as` keeps the fixture's name. Otherwise the copy is renamed, e.g. "hello.wasm" as
    // "upper.WASM". copy_file throws if the target already exists.
    void Install(const std::string& fixture, std::string as = {})
    {
        fs::create_directories(Folder());
        fs::copy_file(FixtureDir / fixture, Folder() / (as.empty() ? fixture : as));
    }

    // The reference points into the singleton's list, so a later LoadAll or UnloadAll changes what
    // it shows.
    const std::vector<PluginRecord>& LoadAll()
    {
        PluginManager::Get().LoadAll();
        return PluginManager::Get().GetPlugins();
    }

    // The libraries go, and their loggers leave the logging library's registry,
    // so that the next test's plugins register theirs afresh.
    void TearDown() override
    {
        // Unloading comes before the drops, so no plugin code is left holding a logger the
        // registry has let go.
        PluginManager::Get().UnloadAll();
        for (const PluginRecord& plugin : PluginManager::Get().GetPlugins())
            spdlog::drop(plugin.path.filename().string());
        // The name is dropped on its own as well, so a logger registered under it goes even when
        // no record carries that name.
        spdlog::drop("hook_plugin.so");
    }

    // Built before each test and destroyed only after TearDown, so TearDown still logs into the
    // capture.
    SettingsFolder settings;
    LogCapture log;
};

TEST_F(PluginManagerTest, MissingFolderIsCreatedAndListStaysEmpty)
{
    // A fresh settings folder has no plugins folder; LoadAll must create it and find nothing.
    ASSERT_FALSE(fs::exists(Folder()));
    EXPECT_TRUE(LoadAll().empty());
    EXPECT_TRUE(fs::is_directory(Folder()));
}

TEST_F(PluginManagerTest, WasmPluginLogsThroughEditorLoggerWithHostVersion)
{
    Install("hello.wasm");
    const auto& plugins = LoadAll();
    EXPECT_TRUE(log.Contains("Loading plugin: hello.wasm", Info));
    // A count of exactly one shows PluginMain ran once, and "version 1" shows it got the host's
    // version.
    EXPECT_EQ(log.Count("[PLUGIN] Hello from WebAssembly, version 1\n", Info), 1u);
    EXPECT_FALSE(log.Contains("Failed to link"));

    ASSERT_EQ(plugins.size(), 1u);
    const PluginRecord& record = plugins[0];
    EXPECT_EQ(record.kind, PluginKind::Wasm);
    EXPECT_EQ(record.path, Folder() / "hello.wasm");
    // A WebAssembly record has no library handle, logger or function table; only native records
    // fill these in.
    EXPECT_EQ(record.handle, nullptr);
    EXPECT_EQ(record.logger, nullptr);
    EXPECT_EQ(record.api.GetVersion, nullptr);
    EXPECT_EQ(record.api.Logger, nullptr);
    EXPECT_EQ(record.api.Ui, nullptr);
}

TEST_F(PluginManagerTest, WasmCLibraryFunctionsWorkAndExitZeroEndsTheRun)
{
    Install("libc.wasm");
    EXPECT_EQ(fileNames(LoadAll()), std::vector<std::string>{"libc.wasm"});
    EXPECT_TRUE(log.Contains("[PLUGIN] abcde\n", Info));
    EXPECT_TRUE(log.Contains("[PLUGIN] zzz\n", Info));
    // The plugin called exit(0): its later output never appears, yet it still counts as loaded.
    EXPECT_FALSE(log.Contains("after exit"));
}

TEST_F(PluginManagerTest, WasmPluginWithoutEngineImportsStillRuns)
{
    Install("no-imports.wasm");
    EXPECT_EQ(LoadAll().size(), 1u);
    // Each missing import is logged on its own line, and the plugin still loads.
    EXPECT_EQ(log.Count("Failed to link engine_Log: ", Error), 1u);
    EXPECT_EQ(log.Count("Failed to link engine_GetVersion: ", Error), 1u);
}

// Every broken plugin is logged with its reason and skipped; the good ones around
// it, of both kinds, still load, in file-name order.
TEST_F(PluginManagerTest, BrokenPluginsAreLoggedAndSkipped)
{
    // Each pair is a fixture and a substring of the error it must log.
    const std::vector<std::pair<std::string, std::string>> broken = {
        {"exit-code.wasm", "m3_CallV failed: exit called with code 3"},
        {"log-outside.wasm", "m3_CallV failed: out of bounds memory access"},
        {"log-signature.wasm", "Failed to link engine_Log: engine.Log imported as (i32, i32) -> ()"},
        {"log-unterminated.wasm", "m3_CallV failed: out of bounds memory access"},
        {"no-main.wasm", "m3_FindFunction failed: "},
        {"recursion.wasm", "m3_CallV failed: call stack exhausted"},
        {"trap.wasm", "m3_CallV failed: unreachable"},
        {"unknown-import.wasm", "m3_CallV failed: unknown import env.fopen called"},
    };
    for (const auto& [file, message] : broken)
        Install(file);
    Install("hello.wasm");
    Install("hook_plugin.so");
    Install("no_main_plugin.so");
    Install("hello.wasm", "upper.WASM");
    // The first 40 bytes of a valid module make the one input that gives the single m3_ParseModule
    // failure counted below.
    const std::string truncated = TempDir::ReadFile(FixtureDir / "hello.wasm").substr(0, 40);
    TempDir::WriteFile(Folder() / "truncated.wasm", truncated);
    TempDir::WriteFile(Folder() / "notes.txt", "not a plugin");
    fs::create_directory(Folder() / "folder");
    // Loading would wait for ever on a FIFO in a plugin's place.
    TempDir::MakeFifo(Folder() / "pipe.wasm");
    TempDir::MakeFifo(Folder() / "pipe.so");

    // Of everything installed, only these two load, with hello.wasm sorted before hook_plugin.so.
    // no_main_plugin.so drops out for lacking PluginMain.
    EXPECT_EQ(fileNames(LoadAll()), (std::vector<std::string>{"hello.wasm", "hook_plugin.so"}));

    for (const auto& [file, message] : broken) {
        EXPECT_TRUE(log.Contains("Loading plugin: " + file, Info)) << file;
        EXPECT_TRUE(log.Contains(message, Error)) << file;
    }
    // Two, because log-outside.wasm and log-unterminated.wasm both fail this way.
    EXPECT_EQ(log.Count("m3_CallV failed: out of bounds memory access", Error), 2u);
    // The wrong engine_Log signature is reported at link time and once more, prefixed by m3_CallV,
    // when the plugin calls it.
    EXPECT_EQ(log.Count("m3_CallV failed: engine.Log imported as (i32, i32) -> ()", Error), 1u);
    EXPECT_EQ(log.Count("m3_ParseModule failed: ", Error), 1u);
    EXPECT_EQ(log.Count("Failed to find function: PluginMain", Error), 1u);
    for (const char* file : {"upper.WASM", "notes.txt", "folder", "pipe.so"})
        EXPECT_EQ(log.Count(std::string("Failed to load plugin: ") + file, Error), 1u) << file;
    // Three entries are not regular files: the folder, pipe.wasm and pipe.so. notes.txt is regular
    // and is refused for its extension.
    EXPECT_EQ(log.Count("not a regular file", Error), 3u); // the folder, too
}

TEST_F(PluginManagerTest, NativePluginGetsTablesAndItsOwnLogger)
{
    Install("hook_plugin.so");
    const auto& plugins = LoadAll();
    ASSERT_EQ(plugins.size(), 1u);
    const PluginRecord& record = plugins[0];
    EXPECT_EQ(record.kind, PluginKind::Native);
    EXPECT_NE(record.handle, nullptr);
    ASSERT_NE(record.logger, nullptr);
    // The logger is named after the file name and registered under that name.
    EXPECT_EQ(record.logger->name(), "hook_plugin.so");
    EXPECT_EQ(spdlog::get("hook_plugin.so"), record.logger);
    EXPECT_EQ(record.api.GetVersion(), 1);
    EXPECT_EQ(record.api.Reserved1(), 0);
    EXPECT_EQ(record.api.Ui, PluginHostFunctions::UiApi());
    ASSERT_NE(record.api.Logger, nullptr);
    // The table's Logger pointer is the record's own logger, so calls through the table reach it.
    EXPECT_EQ(record.api.Logger->Logger, record.logger.get());
    EXPECT_EQ(record.api.Reserved5, nullptr);
    EXPECT_EQ(record.api.Reserved6, nullptr);

    // Formatted printf-style, braces untouched, at the level of the function called.
    EXPECT_EQ(log.Count("Host version 1, braces {} kept", Info), 1u);
    EXPECT_TRUE(log.Contains("Debug line", spdlog::level::debug));
    // The plugin warned with 2000 x's: the line holds 1023 of them and not 1024, so the message is
    // cut to 1023 characters.
    EXPECT_TRUE(log.Contains(std::string(1023, 'x'), Warn));
    EXPECT_FALSE(log.Contains(std::string(1024, 'x')));
    // Registering a null hook is refused with an error, and the plugin goes on loading.
    EXPECT_TRUE(log.Contains("Refusing to register a draw hook", Error));
}

TEST_F(PluginManagerTest, NativePluginLoggerSharesTheEditorSinksAndLevel)
{
    Logging::Setup setup;
    setup.logFile = settings / "engine-log.txt";
    setup.level = spdlog::level::warn; // not spdlog's default, so a missing copy shows
    setup.guiSink = std::make_shared<GuiLogSink>();
    // The engine logger must exist before LoadAll so the plugin's logger can copy its sinks and
    // level.
    Logging::CreateEngineLogger(setup);
    Install("hook_plugin.so");
    const auto& plugins = LoadAll();
    ASSERT_EQ(plugins.size(), 1u);
    EXPECT_EQ(plugins[0].logger->level(), spdlog::level::warn);

    std::size_t pluginLines = 0;
    for (const LogEntry& entry : setup.guiSink->GetEntries()) {
        if (entry.text.find("[hook_plugin.so]") == std::string::npos)
            continue;
        ++pluginLines;
        EXPECT_EQ(entry.level, spdlog::level::warn) << entry.text;
    }
    EXPECT_EQ(pluginLines, 1u); // the long warning; info and debug are below the level
    // Flushed before the file is read, since the file sink may still hold the line in a buffer.
    plugins[0].logger->flush();
    EXPECT_NE(TempDir::ReadFile(settings / "engine-log.txt").find("[hook_plugin.so] [warning] xxx"), std::string::npos);
}

TEST_F(PluginManagerTest, NativePostDrawHookAddsButtonToMatchingWindow)
{
    Install("hook_plugin.so");
    LoadAll();
    ImGuiHeadless gui;
    gui.Frames(2, drawInspectorAndHierarchy);
    // The plugin's ".*Inspector" pattern matches the Inspector window only.
    EXPECT_TRUE(gui.FindItem("Inspector", "Plugin Button").has_value());
    EXPECT_FALSE(gui.FindItem("Hierarchy", "Plugin Button").has_value());

    // The hook logs through the plugin's logger table long after its PluginMain.
    ASSERT_TRUE(gui.ClickItem("Inspector", "Plugin Button", drawInspectorAndHierarchy));
    EXPECT_EQ(log.Count("Button clicked in Inspector", Info), 1u);
}

TEST_F(PluginManagerTest, UnloadFreesLibrariesKeepsRecordsAndSilencesHooks)
{
    Install("hook_plugin.so");
    Install("hello.wasm");
    LoadAll();
    // Called here before TearDown calls it again, so a second UnloadAll must do no harm.
    PluginManager::Get().UnloadAll();
    EXPECT_TRUE(log.Contains("Unloading plugins", Info));
    const auto& plugins = PluginManager::Get().GetPlugins();
    ASSERT_EQ(plugins.size(), 2u);
    for (const auto& plugin : plugins)
        EXPECT_EQ(plugin.handle, nullptr);

    ImGuiHeadless gui;
    gui.Frames(2, drawInspectorAndHierarchy);
    // Both frames are drawn after unloading, and neither shows the hook's button.
    EXPECT_FALSE(gui.FindItem("Inspector", "Plugin Button").has_value());
}

TEST_F(PluginManagerTest, LoggerNameAlreadyTakenDoesNotStopThePlugin)
{
    // The name is taken before loading, so the plugin's logger cannot be registered under it.
    spdlog::register_logger(std::make_shared<spdlog::logger>("hook_plugin.so"));
    Install("hook_plugin.so");
    const auto& plugins = LoadAll();
    ASSERT_EQ(plugins.size(), 1u);
    EXPECT_TRUE(log.Contains("A logger named hook_plugin.so already exists", Warn));
    EXPECT_NE(spdlog::get("hook_plugin.so"), plugins[0].logger);
    EXPECT_EQ(log.Count("Host version 1, braces {} kept", Info), 1u);
}
