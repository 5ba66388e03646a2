/*
 * Installs, as spdlog's default logger, a logger whose only sink stores each message's level and
 * text in a list guarded by a mutex. On destruction the previous default logger and level are
 * restored. Readers take a copy under the lock, so other threads can keep logging while a test
 * counts lines.
 */
#include "support/LogCapture.h"

#include <spdlog/spdlog.h>

class LogCapture::Sink : public spdlog::sinks::base_sink<std::mutex> {
public:
    std::vector<Line> Copy()
    {
        std::lock_guard lock(linesMutex);
        return lines;
    }
    void Clear()
    {
        std::lock_guard lock(linesMutex);
        lines.clear();
    }

protected:
    // base_sink already serialises calls to sink_it_ with its own mutex; linesMutex also guards
    // Copy and Clear, which do not go through base_sink.
    void sink_it_(const spdlog::details::log_msg& message) override
    {
        std::lock_guard lock(linesMutex);
        // Only the payload is kept, without the pattern's formatting, so searches match the text
        // exactly as logged.
        lines.push_back({static_cast<int>(message.level), std::string(message.payload.begin(), message.payload.end())});
    }
    // Nothing is buffered, so flushing has nothing to do.
    void flush_() override {}

private:
    std::mutex linesMutex;
    std::vector<Line> lines;
};

LogCapture::LogCapture(int level)
    : sink(std::make_shared<Sink>()), previous(spdlog::default_logger()), previousLevel(spdlog::get_level())
{
    auto logger = std::make_shared<spdlog::logger>("LogCapture", sink);
    spdlog::set_default_logger(logger);
    // The default level 0 (trace) lets every message reach the sink.
    spdlog::set_level(static_cast<spdlog::level::level_enum>(level));
}

LogCapture::~LogCapture()
{
    spdlog::set_default_logger(previous);
    spdlog::set_level(static_cast<spdlog::level::level_enum>(previousLevel));
}

std::vector<LogCapture::Line> LogCapture::Lines() const { return sink->Copy(); }

std::size_t LogCapture::Count(const std::string& text, int level) const
{
    std::size_t count = 0;
    // A negative level matches every line. The text is found as a substring, so an empty text
    // matches every line.
    for (const auto& line : sink->Copy()) {
        if ((level < 0 || line.level == level) && line.message.find(text) != std::string::npos)
            ++count;
    }
    return count;
}

bool LogCapture::Contains(const std::string& text, int level) const { return Count(text, level) > 0; }

void LogCapture::Clear() { sink->Clear(); }
