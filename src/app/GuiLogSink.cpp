/*
 * Formats each spdlog message, replaces any invalid UTF-8, and appends it to a bounded in-memory
 * log whose line text lives in one byte vector, located by absolute offsets. Writers and readers
 * meet under recordsMutex, and readers get copies rather than pointers into the store. Pushing a
 * line out first only advances `oldest`. dropEvicted later removes that prefix from both vectors
 * with one erase each.
 */
#include "app/GuiLogSink.h"

#include "app/FrameScheduler.h"
#include "app/Utils.h"

#include <algorithm>
#include <string_view>

// A capacity of zero would push out every line before it could be read, so it becomes one.
GuiLogSink::GuiLogSink(std::size_t capacity) : capacity(capacity == 0 ? 1 : capacity) {}

void GuiLogSink::sink_it_(const spdlog::details::log_msg& message)
{
    spdlog::memory_buf_t formatted;
    formatter_->format(message, formatted);
    std::string_view line(formatted.data(), formatted.size());
    // Bytes that are not UTF-8 (a file name in Latin-1) would take the characters
    // after them out of the window's line; the log file keeps them as they are.
    std::string replaced;
    if (!Utils::IsUtf8(line)) {
        replaced = Utils::ReplaceInvalidUtf8(line);
        line = replaced;
    }

    std::lock_guard lock(recordsMutex);
    // Example with capacity 8: the ninth line moves `oldest` to 1 and the tenth to 2. That reaches
    // max(1, 8 / 4) = 2, so both are dropped.
    if (records.size() - oldest >= capacity) {
        ++oldest;
        if (oldest >= std::max<std::size_t>(1, capacity / 4))
            dropEvicted();
    }
    // The start is absolute: the bytes already dropped plus the bytes still stored. It stays valid
    // when earlier text is erased.
    records.push_back({static_cast<int>(message.level), dropped + text.size(), line.size()});
    text.insert(text.end(), line.begin(), line.end());
    // The log window shows it in the next frame.
    Corvantis::FrameScheduler::Get().RequestFrame();
}

void GuiLogSink::dropEvicted()
{
    // When every record has been pushed out, all the stored text goes. Capacity 1 does this on
    // each line, since `oldest` then equals records.size().
    const std::size_t keptFrom = oldest < records.size() ? records[oldest].start : dropped + text.size();
    text.erase(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(keptFrom - dropped));
    dropped = keptFrom;
    records.erase(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(oldest));
    oldest = 0;
}

LogEntry GuiLogSink::entryOf(const Record& record) const
{
    const char* begin = text.data() + (record.start - dropped);
    return {record.level, std::string(begin, record.length)};
}

std::vector<LogEntry> GuiLogSink::GetEntries() const
{
    std::lock_guard lock(recordsMutex);
    std::vector<LogEntry> entries;
    entries.reserve(records.size() - oldest);
    for (std::size_t index = oldest; index < records.size(); ++index)
        entries.push_back(entryOf(records[index]));
    return entries;
}

std::vector<LogEntry> GuiLogSink::GetEntries(std::size_t first, std::size_t count) const
{
    std::lock_guard lock(recordsMutex);
    const std::size_t kept = records.size() - oldest;
    if (first >= kept)
        return {};
    const std::size_t begin = oldest + first;
    const std::size_t end = begin + std::min(count, kept - first);
    std::vector<LogEntry> entries;
    entries.reserve(end - begin);
    for (std::size_t index = begin; index < end; ++index)
        entries.push_back(entryOf(records[index]));
    return entries;
}

std::size_t GuiLogSink::GetCount() const
{
    std::lock_guard lock(recordsMutex);
    return records.size() - oldest;
}

void GuiLogSink::Clear()
{
    std::lock_guard lock(recordsMutex);
    records.clear();
    oldest = 0;
    // `dropped` keeps counting past the cleared text, so offsets of later lines never go back.
    dropped += text.size();
    text.clear();
}
