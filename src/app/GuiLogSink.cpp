#include "app/GuiLogSink.h"

#include <algorithm>

GuiLogSink::GuiLogSink(std::size_t capacity) : capacity(capacity == 0 ? 1 : capacity) {}

void GuiLogSink::sink_it_(const spdlog::details::log_msg& message)
{
    spdlog::memory_buf_t formatted;
    formatter_->format(message, formatted);
    LogEntry entry{static_cast<int>(message.level), std::string(formatted.data(), formatted.size())};

    std::lock_guard lock(recordsMutex);
    if (records.size() >= capacity)
        records.pop_front();
    records.push_back(std::move(entry));
}

std::vector<LogEntry> GuiLogSink::GetEntries() const
{
    std::lock_guard lock(recordsMutex);
    return {records.begin(), records.end()};
}

std::vector<LogEntry> GuiLogSink::GetEntries(std::size_t first, std::size_t count) const
{
    std::lock_guard lock(recordsMutex);
    if (first >= records.size())
        return {};
    const auto begin = records.begin() + static_cast<std::ptrdiff_t>(first);
    const auto end = begin + static_cast<std::ptrdiff_t>(std::min(count, records.size() - first));
    return {begin, end};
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
}
