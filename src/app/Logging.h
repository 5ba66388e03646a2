#pragma once

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include <spdlog/logger.h>

class GuiLogSink;

namespace Corvantis {

// Builds the editor's one logger "EngineLogger": a coloured console sink, the
// rotating log file and the in-editor sink, and makes it the default logger.
// Each line is formatted once for all three. The console and the file are
// buffered: lines at warning level and above are flushed at once, the rest
// within FlushInterval (and at exit), so that a burst of info lines (one per
// entity when a scene loads) costs no write each.
class Logging {
public:
    // The log file rotates at this size and keeps this many older files.
    static constexpr int DefaultFileSizeMiB = 16;
    static constexpr int DefaultFileCount = 3;
    static constexpr std::chrono::seconds FlushInterval{1};

    struct Setup {
        std::filesystem::path logFile;
        int fileSizeMiB = DefaultFileSizeMiB;
        int fileCount = DefaultFileCount;
        int level = 2;
        std::shared_ptr<GuiLogSink> guiSink;
        // Where the console lines go.
        std::FILE* console = stdout;
    };

    // The editor's logger and the in-editor sink it writes to.
    struct EditorLog {
        std::shared_ptr<spdlog::logger> logger;
        std::shared_ptr<GuiLogSink> guiSink;
    };

    // When the log file cannot be opened the logger still gets the console and
    // in-editor sinks, and an error line says why.
    static std::shared_ptr<spdlog::logger> CreateEngineLogger(const Setup& setup);

    // The editor's own logger: "engine-log.txt" in the settings folder and a new
    // in-editor sink, at the default level. Start-up makes it before the settings
    // are read (so a refused settings file is logged), and the Application keeps
    // what it returns; made again, it replaces the default logger.
    static EditorLog CreateEditorLog(int fileSizeMiB = DefaultFileSizeMiB, int fileCount = DefaultFileCount);

    // Applies a level of spdlog's scale (0 trace .. 6 off) to every logger and to
    // loggers made later; values outside the scale are clamped.
    static void SetLevel(int level);
    static int ClampLevel(int level);
};

} // namespace Corvantis
