#pragma once

#include <spdlog/common.h>
#include <spdlog/sinks/sink.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

namespace Corvantis {

// The editor's console: lines on standard output, the level in colour when it is
// a colour terminal (the logging library's colours). Unlike the library's
// console sinks it does not flush every line: the stream's own buffering holds
// them (a terminal still shows each line as it ends), and the output goes out on
// flush (the editor's logger flushes on warnings and above at once, and every
// second), so that a burst of lines costs one write, not one each.
//
// Writes under the library's process-wide console lock, as its console sinks do.
class ConsoleLogSink final : public spdlog::sinks::sink {
public:
    explicit ConsoleLogSink(std::FILE* target = stdout, spdlog::color_mode mode = spdlog::color_mode::automatic);

    void log(const spdlog::details::log_msg& message) override;
    void flush() override;
    void set_pattern(const std::string& pattern) override;
    void set_formatter(std::unique_ptr<spdlog::formatter> sinkFormatter) override;

    bool UsesColour() const { return colour; }

private:
    std::FILE* target;
    std::mutex& mutex;
    bool colour;
    std::unique_ptr<spdlog::formatter> formatter;
};

} // namespace Corvantis
