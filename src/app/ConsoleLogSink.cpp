/*
 * Writes each formatted log line to a stdio stream, wrapping the span the formatter marks for the
 * level in a terminal colour when colour was chosen at construction. Every method takes the
 * logging library's shared console mutex, so lines, flushes and formatter swaps never interleave.
 */
#include "app/ConsoleLogSink.h"

#include <spdlog/details/console_globals.h>
#include <spdlog/details/os.h>
#include <spdlog/pattern_formatter.h>

#include <array>
#include <string_view>

namespace Corvantis {

namespace {

// The library's console colours by level, trace to off.
constexpr std::array<std::string_view, spdlog::level::n_levels> LevelColours = {
    "\033[37m", "\033[36m", "\033[32m", "\033[33m\033[1m", "\033[31m\033[1m", "\033[1m\033[41m", "\033[m"};
constexpr std::string_view ResetColour = "\033[m";

bool colourFor(std::FILE* target, spdlog::color_mode mode)
{
    // Automatic colour needs both a terminal target and a colour-capable terminal; any other mode
    // gets no colour.
    switch (mode) {
    case spdlog::color_mode::always: return true;
    case spdlog::color_mode::automatic:
        return spdlog::details::os::in_terminal(target) && spdlog::details::os::is_color_terminal();
    default: return false;
    }
}

void write(std::FILE* target, const char* begin, const char* end)
{
    if (end > begin)
        std::fwrite(begin, 1, static_cast<std::size_t>(end - begin), target);
}

} // namespace

ConsoleLogSink::ConsoleLogSink(std::FILE* target, spdlog::color_mode mode)
    : target(target), mutex(spdlog::details::console_mutex::mutex()), colour(colourFor(target, mode)),
      formatter(std::make_unique<spdlog::pattern_formatter>())
{
}

void ConsoleLogSink::log(const spdlog::details::log_msg& message)
{
    std::lock_guard lock(mutex);
    // The range is reset so that a pattern without colour markers leaves start equal to end and
    // takes the plain path.
    message.color_range_start = 0;
    message.color_range_end = 0;
    spdlog::memory_buf_t line;
    formatter->format(message, line);
    const char* text = line.data();
    const std::size_t start = message.color_range_start;
    const std::size_t end = message.color_range_end;
    // A line printed whole when colour is off, no span is marked, or the span runs past the line's
    // end.
    if (!colour || end <= start || end > line.size()) {
        write(target, text, text + line.size());
        return;
    }
    const std::string_view levelColour = LevelColours[static_cast<std::size_t>(message.level)];
    // For example, range 1..5 of "[info] x" gives "[", colour, "info", reset, "] x".
    write(target, text, text + start);
    write(target, levelColour.data(), levelColour.data() + levelColour.size());
    write(target, text + start, text + end);
    write(target, ResetColour.data(), ResetColour.data() + ResetColour.size());
    write(target, text + end, text + line.size());
}

void ConsoleLogSink::flush()
{
    std::lock_guard lock(mutex);
    std::fflush(target);
}

void ConsoleLogSink::set_pattern(const std::string& pattern)
{
    std::lock_guard lock(mutex);
    // The replacement happens under the lock, so a concurrent log never formats with a formatter
    // being destroyed.
    formatter = std::make_unique<spdlog::pattern_formatter>(pattern);
}

void ConsoleLogSink::set_formatter(std::unique_ptr<spdlog::formatter> sinkFormatter)
{
    std::lock_guard lock(mutex);
    formatter = std::move(sinkFormatter);
}

} // namespace Corvantis
