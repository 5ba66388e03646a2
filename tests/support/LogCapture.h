#pragma once

#include <spdlog/logger.h>
#include <spdlog/sinks/base_sink.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Captures every line logged through spdlog's default logger while it lives, and
// puts the previous default logger back afterwards.
class LogCapture {
public:
    // spdlog's levels, as Lines, Contains and Count take them.
    static constexpr int Trace = 0;
    static constexpr int Debug = 1;
    static constexpr int Info = 2;
    static constexpr int Warning = 3;
    static constexpr int Error = 4;
    static constexpr int Critical = 5;

    struct Line {
        int level;
        std::string message;
    };

    explicit LogCapture(int level = 0);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> Lines() const;
    // True when some line at the given level (or any level, -1) contains the text.
    bool Contains(const std::string& text, int level = -1) const;
    std::size_t Count(const std::string& text, int level = -1) const;
    void Clear();

private:
    class Sink;
    std::shared_ptr<Sink> sink;
    std::shared_ptr<spdlog::logger> previous;
    int previousLevel;
};
