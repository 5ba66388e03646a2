/*
 * Builds the editor's logger from up to three sinks (console, rotating file, in-editor), gives
 * them one shared formatter, flushes at warning level, and makes it the registered default logger.
 * A log file that cannot be opened is left out and reported through the finished logger.
 */
#include "app/Logging.h"

#include "app/ConsoleLogSink.h"
#include "app/GuiLogSink.h"
#include "app/Paths.h"
#include "app/SharedLogFormatter.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Corvantis {

int Logging::ClampLevel(int level)
{
    // For example, 9 becomes 6 (off) and -1 becomes 0 (trace).
    return std::clamp(level, static_cast<int>(spdlog::level::trace), static_cast<int>(spdlog::level::off));
}

void Logging::SetLevel(int level) { spdlog::set_level(static_cast<spdlog::level::level_enum>(ClampLevel(level))); }

std::shared_ptr<spdlog::logger> Logging::CreateEngineLogger(const Setup& setup)
{
    std::vector<spdlog::sink_ptr> sinks;
    sinks.push_back(std::make_shared<ConsoleLogSink>(setup.console, spdlog::color_mode::automatic));

    std::string fileError;
    try {
        // Shifting by 20 turns MiB into bytes, so 16 gives 16777216. Sizes below 1 become 1 MiB,
        // and a negative count becomes 0.
        const std::size_t maxSize = static_cast<std::size_t>(std::max(1, setup.fileSizeMiB)) << 20;
        sinks.push_back(std::make_shared<spdlog::sinks::rotating_file_sink_mt>(
            setup.logFile.string(), maxSize, static_cast<std::size_t>(std::max(0, setup.fileCount)), false));
    } catch (const spdlog::spdlog_ex& error) {
        // Kept until the logger exists, so the error goes out through the console and in-editor
        // sinks.
        fileError = error.what();
    }
    if (setup.guiSink)
        sinks.push_back(setup.guiSink);

    auto logger = std::make_shared<spdlog::logger>("EngineLogger", sinks.begin(), sinks.end());
    logger->set_formatter(std::make_unique<SharedLogFormatter>());
    logger->flush_on(spdlog::level::warn);
    // Flushes every registered logger from the library's own thread, which the
    // library joins when it shuts down.
    spdlog::flush_every(FlushInterval);
    // spdlog's register_logger refuses a name that is already registered, so an earlier
    // "EngineLogger" is dropped first.
    spdlog::drop("EngineLogger");
    spdlog::register_logger(logger);
    spdlog::set_default_logger(logger);
    SetLevel(setup.level);

    if (!fileError.empty())
        spdlog::error("Cannot open the log file {}: {}", setup.logFile.string(), fileError);
    return logger;
}

Logging::EditorLog Logging::CreateEditorLog(int fileSizeMiB, int fileCount)
{
    Setup setup;
    setup.logFile = Paths::GetConfigDirectory() / "engine-log.txt";
    setup.fileSizeMiB = fileSizeMiB;
    setup.fileCount = fileCount;
    setup.guiSink = std::make_shared<GuiLogSink>();
    return {CreateEngineLogger(setup), setup.guiSink};
}

} // namespace Corvantis
