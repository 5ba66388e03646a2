#include "app/GuiLogSink.h"

#include <algorithm>

GuiLogSink::GuiLogSink(std::size_t capacity) : capacity(capacity == 0 ? 1 : capacity) {}

void GuiLogSink::sink_it_(const spdlog::details::log_msg& message)
{
    spdlog::memory_buf_t formatted;
    formatter_->format(message, formatted);

    std::lock_guard lock(recordsMutex);
    if (records.size() >= capacity) {
        const Record oldest = records.front();
        records.pop_front();
        const std::size_t end = oldest.start + oldest.length;
        text.erase(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end - dropped));
        dropped = end;
    }
    records.push_back({static_cast<int>(message.level), dropped + text.size(), formatted.size()});
    text.insert(text.end(), formatted.begin(), formatted.end());
}

LogEntry GuiLogSink::entryOf(const Record& record) const
{
    const auto begin = text.begin() + static_cast<std::ptrdiff_t>(record.start - dropped);
    return {record.level, std::string(begin, begin + static_cast<std::ptrdiff_t>(record.length))};
}

std::vector<LogEntry> GuiLogSink::GetEntries() const
{
    std::lock_guard lock(recordsMutex);
    std::vector<LogEntry> entries;
    entries.reserve(records.size());
    for (const Record& record : records)
        entries.push_back(entryOf(record));
    return entries;
}

std::vector<LogEntry> GuiLogSink::GetEntries(std::size_t first, std::size_t count) const
{
    std::lock_guard lock(recordsMutex);
    if (first >= records.size())
        return {};
    const std::size_t last = first + std::min(count, records.size() - first);
    std::vector<LogEntry> entries;
    entries.reserve(last - first);
    for (std::size_t index = first; index < last; ++index)
        entries.push_back(entryOf(records[index]));
    return entries;
}

std::size_t GuiLogSink::GetCount() const
{
    std::lock_guard lock(recordsMutex);
    return records.size();
}

void GuiLogSink::Clear()
{
    std::lock_guard lock(recordsMutex);
    records.clear();
    dropped += text.size();
    text.clear();
}
