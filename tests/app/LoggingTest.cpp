/*
 * Tests Logging::CreateEngineLogger and GuiLogSink, the store that feeds the log window. setupIn
 * points the file sink into a TempDir; the logger becomes spdlog's default, so tests log through
 * spdlog's free functions and then compare what the file, a temporary file given as the console
 * and the GUI sink each received. The GuiLogSink tests drive a plain spdlog::logger to check the
 * sink's bounded, multi-threaded store of entries and its ranged reads. The last test sets up
 * Application in a fresh process, since only the first Application::Get of a process builds it.
 */
#include "app/Logging.h"
#include "app/Application.h"
#include "app/GuiLogSink.h"
#include "app/Paths.h"
#include "app/Utils.h"
#include "support/FreshProcess.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>
#include <spdlog/details/os.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;
using Corvantis::Logging;

namespace {
// level is spdlog's number, 0 trace up to 6 off; a null sink logs with no window.
Logging::Setup setupIn(const TempDir& temp, int level, const std::shared_ptr<GuiLogSink>& sink)
{
    Logging::Setup setup;
    setup.logFile = temp / "engine-log.txt";
    setup.level = level;
    setup.guiSink = sink;
    return setup;
}

// A file standing in for the console, read back without closing it. The editor's
// logger would outlive the test in the library's registry (and its flushing
// thread): it goes before the file is closed.
class ConsoleFile {
public:
    ConsoleFile() : file(std::tmpfile()) {}
    ~ConsoleFile()
    {
        // The default logger and the registry entry are the library's references to the engine
        // logger; both go before fclose so nothing writes through the closed FILE.
        spdlog::set_default_logger(std::make_shared<spdlog::logger>("after-test"));
        spdlog::drop("EngineLogger");
        std::fclose(file);
    }
    ConsoleFile(const ConsoleFile&) = delete;
    ConsoleFile& operator=(const ConsoleFile&) = delete;

    std::FILE* Get() const { return file; }
    // What has reached the file itself, not what waits in its stream's buffer.
    std::string Written() const
    {
        std::string text;
        char buffer[4096];
        // pread reads at an offset without touching the stream's position or buffer; the offset is
        // the length read so far, and the loop ends when pread returns 0 at end of file or -1.
        for (ssize_t got; (got = ::pread(::fileno(file), buffer, sizeof(buffer), text.size())) > 0;)
            text.append(buffer, static_cast<size_t>(got));
        return text;
    }

private:
    std::FILE* file;
};

// Entries each end with a line ending, so the joined text compares directly with the file's
// contents.
std::string joined(const std::vector<LogEntry>& entries)
{
    std::string text;
    for (const auto& entry : entries)
        text += entry.text;
    return text;
}
} // namespace

TEST(Logging, LevelFiltersEverySink)
{
    TempDir temp;
    auto sink = std::make_shared<GuiLogSink>();
    auto logger = Logging::CreateEngineLogger(setupIn(temp, 2, sink));
    EXPECT_EQ(spdlog::default_logger(), logger);
    EXPECT_EQ(logger->name(), "EngineLogger");

    spdlog::trace("hidden trace");
    spdlog::debug("hidden debug");
    spdlog::info("shown {}", 42);
    spdlog::error("shown error");
    // Only info and error pass level 2: entries hold levels 2 and 4.
    const auto entries = sink->GetEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].level, 2);
    EXPECT_NE(entries[0].text.find("shown 42"), std::string::npos);
    EXPECT_EQ(entries[0].text.back(), '\n');
    EXPECT_EQ(entries[1].level, 4);

    // The file sink may buffer, so it is flushed before the file is read.
    logger->flush();
    const std::string file = TempDir::ReadFile(temp / "engine-log.txt");
    EXPECT_NE(file.find("shown 42"), std::string::npos);
    EXPECT_EQ(file.find("hidden"), std::string::npos);
}

TEST(Logging, LevelOffSilencesAndOutOfRangeIsClamped)
{
    TempDir temp;
    auto sink = std::make_shared<GuiLogSink>();
    // Level 6 is off: even critical is dropped.
    Logging::CreateEngineLogger(setupIn(temp, 6, sink));
    spdlog::critical("nothing");
    EXPECT_TRUE(sink->GetEntries().empty());

    // SetLevel clamps: 42 becomes off, -3 becomes trace.
    Logging::SetLevel(42);
    EXPECT_EQ(spdlog::get_level(), spdlog::level::off);
    Logging::SetLevel(-3);
    EXPECT_EQ(spdlog::get_level(), spdlog::level::trace);
    spdlog::trace("now visible");
    EXPECT_EQ(sink->GetEntries().size(), 1u);
}

TEST(Logging, RotatesAtTheSizeLimitKeepingOlderFiles)
{
    TempDir temp;
    auto setup = setupIn(temp, 0, nullptr);
    // One MiB per file with two older files kept: about 4 MiB of lines rotates more than twice, so
    // the third older file must never appear.
    setup.fileSizeMiB = 1;
    setup.fileCount = 2;
    auto logger = Logging::CreateEngineLogger(setup);
    const std::string line(1000, 'x');
    for (int i = 0; i < 4000; ++i) // about 4 MiB
        spdlog::info("{} {}", i, line);
    logger->flush();
    EXPECT_TRUE(fs::exists(temp / "engine-log.txt"));
    EXPECT_TRUE(fs::exists(temp / "engine-log.1.txt"));
    EXPECT_TRUE(fs::exists(temp / "engine-log.2.txt"));
    EXPECT_FALSE(fs::exists(temp / "engine-log.3.txt"));
    // A rotated file stays within the one MiB limit.
    EXPECT_LE(fs::file_size(temp / "engine-log.1.txt"), 1u << 20);
}

TEST(Logging, UnopenableLogFileKeepsOtherSinks)
{
    TempDir temp;
    auto sink = std::make_shared<GuiLogSink>();
    auto setup = setupIn(temp, 2, sink);
    // A folder at the log path makes the file sink fail to open.
    fs::create_directories(temp / "engine-log.txt"); // a folder where the file should be
    auto logger = Logging::CreateEngineLogger(setup);
    ASSERT_TRUE(logger);
    spdlog::info("still logging");
    const auto entries = sink->GetEntries();
    // The failure is reported through the remaining sinks, as the first line before the caller's
    // own.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_NE(entries[0].text.find("Cannot open the log file"), std::string::npos);
    EXPECT_NE(entries[1].text.find("still logging"), std::string::npos);
}

// Each line is formatted once and handed to all three sinks: they must still get
// the same text, also for lines that differ from the one before in one field
// only, and for lines of another logger and of another thread in between.
TEST(Logging, EveryLineReachesTheConsoleTheFileAndTheLogWindowAlike)
{
    TempDir temp;
    ConsoleFile console;
    auto sink = std::make_shared<GuiLogSink>();
    auto setup = setupIn(temp, 0, sink);
    setup.console = console.Get();
    auto logger = Logging::CreateEngineLogger(setup);
    // A plugin's logger shares the editor's sinks under a name of its own.
    spdlog::logger plugin("plugin.so", logger->sinks().begin(), logger->sinks().end());
    plugin.set_level(spdlog::level::trace);

    // Four lines per pass, three passes, then one from another thread and one error: 14 in all,
    // checked below.
    for (int i = 0; i < 3; ++i) {
        spdlog::info("child: Entity {}", i);
        spdlog::info("child: Entity {}", i);
        spdlog::warn("child: Entity {}", i);
        plugin.info("child: Entity {}", i);
    }
    // join makes the thread's line land before the flush.
    std::thread([] { spdlog::info("child: Entity 2"); }).join();
    spdlog::error("done");
    logger->flush();

    const std::string file = TempDir::ReadFile(temp / "engine-log.txt");
    EXPECT_EQ(sink->GetCount(), 14u);
    // Whole-text equality shows each sink got the same bytes in the same order.
    EXPECT_EQ(joined(sink->GetEntries()), file);
    EXPECT_EQ(console.Written(), file);
    // The pattern puts the logger name and the level in brackets before the text.
    EXPECT_NE(file.find("[plugin.so] [info] child: Entity 1\n"), std::string::npos);
    EXPECT_NE(file.find("[EngineLogger] [warning] child: Entity 1\n"), std::string::npos);
}

// A file name in Latin-1 in a line: the log file keeps its bytes, the log window
// gets well-formed text with nothing after them lost.
TEST(Logging, BytesThatAreNotUtf8ReachTheFileAsTheyAreAndTheWindowReplaced)
{
    TempDir temp;
    auto sink = std::make_shared<GuiLogSink>();
    auto logger = Logging::CreateEngineLogger(setupIn(temp, 2, sink));
    // The byte \xE9 alone is not valid UTF-8.
    spdlog::info("Loading model {}", "/home/caf\xE9/assets/ship.obj");
    logger->flush();

    EXPECT_NE(TempDir::ReadFile(temp / "engine-log.txt").find("Loading model /home/caf\xE9/assets/ship.obj\n"),
              std::string::npos);
    const auto entries = sink->GetEntries();
    ASSERT_EQ(entries.size(), 1u);
    // In the window the byte becomes U+FFFD (EF BF BD) and the rest of the path survives; on
    // failure the entry is printed with invalid bytes escaped.
    EXPECT_NE(entries[0].text.find("Loading model /home/caf\xEF\xBF\xBD/assets/ship.obj\n"), std::string::npos)
        << Utils::EscapeInvalidUtf8(entries[0].text);
}

// Buffered lines may wait, but not a warning or an error: those may be the last
// lines before a crash.
TEST(Logging, WarningsReachTheConsoleAndTheFileAtOnceInfoLinesSoonAfter)
{
    TempDir temp;
    ConsoleFile console;
    auto setup = setupIn(temp, 2, nullptr);
    setup.console = console.Get();
    auto logger = Logging::CreateEngineLogger(setup);

    spdlog::info("loading");
    spdlog::warn("a file is missing");
    // Read with no flush: after the warning returns, the info line before it must have reached
    // both too.
    for (const std::string& written : {console.Written(), TempDir::ReadFile(temp / "engine-log.txt")}) {
        EXPECT_NE(written.find("loading"), std::string::npos);
        EXPECT_NE(written.find("a file is missing"), std::string::npos);
    }

    spdlog::info("loaded");
    const auto arrived = [&] {
        return console.Written().find("loaded") != std::string::npos &&
            TempDir::ReadFile(temp / "engine-log.txt").find("loaded") != std::string::npos;
    };
    // A lone info line arrives through the periodic flush; up to ten flush intervals are allowed.
    EXPECT_TRUE(WaitUntil(arrived, 10 * Logging::FlushInterval));
}

TEST(GuiLogSink, KeepsOnlyTheMostRecentRecords)
{
    auto sink = std::make_shared<GuiLogSink>(3);
    spdlog::logger logger("bounded", sink);
    for (int i = 0; i < 5; ++i)
        logger.info("line {}", i);
    const auto entries = sink->GetEntries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_NE(entries.front().text.find("line 2"), std::string::npos);
    EXPECT_NE(entries.back().text.find("line 4"), std::string::npos);
}

TEST(GuiLogSink, EvictedAndClearedLinesLeaveTheOthersIntact)
{
    auto sink = std::make_shared<GuiLogSink>(3);
    spdlog::logger logger("bounded", sink);
    // "%l %v" makes each text the level name and the message, so the expected strings can be
    // spelled out.
    logger.set_pattern("%l %v");
    const auto texts = [](const std::vector<LogEntry>& entries) {
        std::vector<std::string> out;
        for (const auto& entry : entries)
            out.push_back(std::to_string(entry.level) + ":" + entry.text);
        return out;
    };
    // default_eol is the platform line ending the formatter appends.
    const std::string nl = spdlog::details::os::default_eol;
    logger.info("a");
    logger.warn("{}", std::string(700, 'b'));
    logger.error("c");
    logger.info("dd");
    // Four lines into three places: "a" is pushed out.
    EXPECT_EQ(
        texts(sink->GetEntries()),
        (std::vector<std::string>{"3:warning " + std::string(700, 'b') + nl, "4:error c" + nl, "2:info dd" + nl}));
    // A start of 1 and a count of 5 give the two entries from there on: the count is clipped.
    EXPECT_EQ(texts(sink->GetEntries(1, 5)), (std::vector<std::string>{"4:error c" + nl, "2:info dd" + nl}));
    // A start at the end gives nothing.
    EXPECT_TRUE(sink->GetEntries(3, 1).empty());

    sink->Clear();
    EXPECT_EQ(sink->GetCount(), 0u);
    for (const char* line : {"e", "f", "g", "h"})
        logger.info(line);
    // After Clear the store refills from empty: of e to h, f, g and h stay.
    EXPECT_EQ(texts(sink->GetEntries()), (std::vector<std::string>{"2:info f" + nl, "2:info g" + nl, "2:info h" + nl}));
}

// Pushed-out lines are dropped several at a time: whenever that happens, what is
// kept, and any part of it asked for, are still the latest lines whole.
TEST(GuiLogSink, KeepsTheLatestLinesWholeWhilePushedOutOnesAreDropped)
{
    constexpr std::size_t Capacity = 8;
    auto sink = std::make_shared<GuiLogSink>(Capacity);
    spdlog::logger logger("bounded", sink);
    logger.set_pattern("%v");
    const std::string nl = spdlog::details::os::default_eol;
    std::vector<std::string> logged;
    for (int i = 0; i < 40; ++i) {
        // Lengths vary from 0 to 22 x's, as i * 7 % 23 for i = 4 gives 5, so lines of many sizes
        // are pushed out together.
        logged.push_back(std::to_string(i) + std::string(static_cast<std::size_t>(i * 7 % 23), 'x'));
        logger.info(logged.back());
        const std::size_t kept = std::min(logged.size(), Capacity);
        ASSERT_EQ(sink->GetCount(), kept);
        const auto entries = sink->GetEntries();
        ASSERT_EQ(entries.size(), kept);
        for (std::size_t k = 0; k < kept; ++k)
            ASSERT_EQ(entries[k].text, logged[logged.size() - kept + k] + nl) << "after line " << i;
        const auto middle = sink->GetEntries(kept / 2, 2);
        // Two entries, or fewer when fewer remain from the start: with one kept, the start is 0
        // and one entry comes back.
        ASSERT_EQ(middle.size(), std::min<std::size_t>(2, kept - kept / 2));
        EXPECT_EQ(middle.front().text, entries[kept / 2].text);
    }
}

TEST(GuiLogSink, LinesFromOtherThreadsArriveWhole)
{
    auto sink = std::make_shared<GuiLogSink>();
    spdlog::logger logger("threads", sink);
    const std::string payload(500, 'p');
    std::vector<std::thread> workers;
    // Four threads of 250 lines: the check below needs the default capacity to hold all 1000.
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&] {
            for (int i = 0; i < 250; ++i)
                logger.info("{}", payload);
        });
    // Reading while the threads write exercises the sink's locking.
    for (int i = 0; i < 100; ++i)
        sink->GetEntries();
    for (auto& worker : workers)
        worker.join();
    const auto entries = sink->GetEntries();
    ASSERT_EQ(entries.size(), 1000u);
    for (const auto& entry : entries)
        ASSERT_NE(entry.text.find(payload + "\n"), std::string::npos);
}

TEST(Application, InitLoggingWritesIntoTheSettingsFolder)
{
    // Only the first Application::Get of a process builds the Application.
    RunInFreshProcess([] {
        TempDir temp;
        setenv("XDG_CONFIG_HOME", temp.Path().c_str(), 1);
        // The log file goes into the settings folder, so that folder is set up before InitLogging.
        ASSERT_TRUE(Paths::InitConfigDirectory(false));
        Application& app = Application::Get(1920, 1080, "Test");
        app.InitLogging();
        ASSERT_TRUE(app.guiLogSink);
        EXPECT_EQ(spdlog::default_logger(), app.logger);
        spdlog::info("hello");
        app.logger->flush();
        EXPECT_NE(TempDir::ReadFile(temp / "corvantis-engine/engine-log.txt").find("hello"), std::string::npos);
        // Later Get calls return the same instance and ignore their arguments: the title stays
        // "Test".
        EXPECT_EQ(&Application::Get(1, 2, "Other"), &app);
        EXPECT_EQ(app.title, "Test");
        EXPECT_EQ(app.commitId.size(), 40u);
    });
}
