#include "app/SharedLogFormatter.h"

#include <atomic>
#include <string>
#include <string_view>

namespace Corvantis {

namespace {

std::atomic<std::uint64_t> nextGroup{1};

std::string_view view(spdlog::string_view_t text) { return {text.data(), text.size()}; }

// The message a thread formatted last and the line it became. Kept per thread:
// a logger hands one message to its sinks one after the other on the thread that
// logged it, so no lock is needed to share it.
struct LastLine {
    std::uint64_t group = 0;
    spdlog::log_clock::time_point time;
    spdlog::level::level_enum level = spdlog::level::off;
    std::size_t threadId = 0;
    spdlog::source_loc source;
    std::string loggerName;
    std::string payload;
    std::size_t colourStart = 0;
    std::size_t colourEnd = 0;
    std::string text;

    // Equal in everything the pattern reads: the same line would come out.
    bool Matches(std::uint64_t ofGroup, const spdlog::details::log_msg& message) const
    {
        return group == ofGroup && time == message.time && level == message.level && threadId == message.thread_id &&
            source.line == message.source.line && source.filename == message.source.filename &&
            source.funcname == message.source.funcname && view(message.logger_name) == loggerName &&
            view(message.payload) == payload;
    }

    // The line is what the pattern appended to the buffer from start on; the
    // colour range is kept relative to it.
    void Remember(std::uint64_t ofGroup, const spdlog::details::log_msg& message, const spdlog::memory_buf_t& buffer,
                  std::size_t start)
    {
        group = ofGroup;
        time = message.time;
        level = message.level;
        threadId = message.thread_id;
        source = message.source;
        loggerName.assign(message.logger_name.data(), message.logger_name.size());
        payload.assign(message.payload.data(), message.payload.size());
        colourStart = message.color_range_start - start;
        colourEnd = message.color_range_end - start;
        text.assign(buffer.data() + start, buffer.size() - start);
    }
};

thread_local LastLine lastLine;

} // namespace

SharedLogFormatter::SharedLogFormatter() : SharedLogFormatter(nextGroup.fetch_add(1)) {}

SharedLogFormatter::SharedLogFormatter(std::uint64_t group) : group(group) {}

void SharedLogFormatter::format(const spdlog::details::log_msg& message, spdlog::memory_buf_t& dest)
{
    const std::size_t start = dest.size();
    LastLine& last = lastLine;
    if (!last.Matches(group, message)) {
        // The pattern sets a range only when it has one.
        message.color_range_start = start;
        message.color_range_end = start;
        pattern.format(message, dest);
        last.Remember(group, message, dest, start);
        return;
    }
    message.color_range_start = start + last.colourStart;
    message.color_range_end = start + last.colourEnd;
    dest.append(last.text.data(), last.text.data() + last.text.size());
}

std::unique_ptr<spdlog::formatter> SharedLogFormatter::clone() const
{
    return std::unique_ptr<spdlog::formatter>(new SharedLogFormatter(group));
}

} // namespace Corvantis
