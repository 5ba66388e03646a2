#pragma once

#include <spdlog/sinks/base_sink.h>

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

// One formatted log line and its level (spdlog's scale, 0 trace .. 6 off).
struct LogEntry {
    int level = 0;
    std::string text;
};

// Keeps the formatted lines for the log window, as UTF-8 (what of a line is not
// well-formed UTF-8 is kept as U+FFFD). Only the most recent lines are kept, so
// a long session does not grow memory for ever. The lines' text is kept
// end to end in one store rather than as a string each: tens of thousands of
// small strings, made while a scene loads and kept for the session, were
// scattered among the scene's own objects and slowed every allocation after.
// Lines pushed out by new ones are dropped a quarter of the capacity at a time,
// in one move, so that a full log takes a line without allocating or freeing.
class GuiLogSink : public spdlog::sinks::base_sink<std::mutex> {
public:
    static constexpr std::size_t DefaultCapacity = 50000;

    explicit GuiLogSink(std::size_t capacity = DefaultCapacity);

    // A copy of the records, oldest first, taken under the records' lock.
    std::vector<LogEntry> GetEntries() const;
    // The records first .. first + count - 1 that exist, so a reader that shows a
    // part of a long log copies only that part.
    std::vector<LogEntry> GetEntries(std::size_t first, std::size_t count) const;
    std::size_t GetCount() const;
    std::size_t GetCapacity() const { return capacity; }
    void Clear();

protected:
    void sink_it_(const spdlog::details::log_msg& message) override;
    void flush_() override {}

private:
    // A line: its level, and where its text starts in the store counted from
    // the first byte ever stored.
    struct Record {
        int level;
        std::size_t start;
        std::size_t length;
    };

    LogEntry entryOf(const Record& record) const;
    // Drops the records before `oldest` and their text.
    void dropEvicted();

    // The kept records from index `oldest` on, oldest first; those before it are
    // pushed out and wait to be dropped.
    std::vector<Record> records;
    std::size_t oldest = 0;
    // The text of the records, end to end; its first byte is byte `dropped` of
    // everything stored.
    std::vector<char> text;
    std::size_t dropped = 0;
    mutable std::mutex recordsMutex;
    std::size_t capacity;
};
