#pragma once

#include <spdlog/formatter.h>
#include <spdlog/pattern_formatter.h>

#include <cstdint>
#include <memory>

namespace Corvantis {

// The logging library's default pattern, for a logger whose sinks all format
// the same way: a message is formatted once, by the first sink that asks, and
// the others are handed the same bytes. The editor's logger gives every line to
// the console, the log file and the log window, and formatting each line three
// times was a large part of what a line cost.
//
// Hand it to the logger (spdlog::logger::set_formatter), which gives each sink a
// copy; copies share their lines. What a copy hands out is always what the
// default pattern makes of the message: a line is reused only for a message equal
// in every field the pattern reads, on the same thread. A sink given another
// pattern later leaves the group and formats on its own.
class SharedLogFormatter final : public spdlog::formatter {
public:
    SharedLogFormatter();

    // Also sets the message's colour range, as the pattern does.
    void format(const spdlog::details::log_msg& message, spdlog::memory_buf_t& dest) override;
    // A copy that shares this one's lines.
    std::unique_ptr<spdlog::formatter> clone() const override;

private:
    explicit SharedLogFormatter(std::uint64_t group);

    // Which copies share lines: never reused, so a line kept for a group that is
    // gone cannot be taken for another's.
    std::uint64_t group;
    // Each copy formats with its own, since the pattern keeps state of its own
    // (the time of the last second it formatted) and sinks format under their
    // own locks.
    spdlog::pattern_formatter pattern;
};

} // namespace Corvantis
