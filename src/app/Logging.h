#pragma once

#include <filesystem>
#include <memory>

#include <spdlog/logger.h>

class GuiLogSink;

// Builds the editor's one logger "EngineLogger": a coloured console sink, the
// rotating log file and the in-editor sink, and makes it the default logger.
class Logging {
public:
    struct Setup {
        std::filesystem::path logFile;
        int fileSizeMiB = 16;
        int fileCount = 3;
        int level = 2;
        std::shared_ptr<GuiLogSink> guiSink;
    };

    // When the log file cannot be opened the logger still gets the console and
    // in-editor sinks, and an error line says why.
    static std::shared_ptr<spdlog::logger> CreateEngineLogger(const Setup& setup);

    // Applies a level of spdlog's scale (0 trace .. 6 off) to every logger and to
    // loggers made later; values outside the scale are clamped.
    static void SetLevel(int level);
    static int ClampLevel(int level);
};
