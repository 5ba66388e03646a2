/*
 * Checks that SharedLogFormatter, its clone and a separate instance give byte for byte the same
 * text and colour range as a fresh spdlog::pattern_formatter with the default pattern. Every
 * format call goes through a helper that resets the colour range first. This keeps a stale range
 * from an earlier call from passing as correct. Neighbouring messages differ in one field, so
 * output reused from the previous message shows up as a mismatch.
 */
#include "app/SharedLogFormatter.h"

#include <gtest/gtest.h>
#include <spdlog/pattern_formatter.h>

#include <chrono>
#include <string>
#include <vector>

using Corvantis::SharedLogFormatter;
using spdlog::details::log_msg;

namespace {

struct Formatted {
    std::string text;
    size_t colourStart;
    size_t colourEnd;
};

// The prefix is appended first so the formatter writes after existing bytes; the colour range is
// read back from the message, whose range fields the formatter sets even through a const
// reference.
Formatted formatWith(spdlog::formatter& formatter, const log_msg& message, const std::string& before = "")
{
    spdlog::memory_buf_t buffer;
    buffer.append(before.data(), before.data() + before.size());
    // Zeroing the range first catches a formatter that leaves it untouched whenever the expected
    // range is non-zero.
    message.color_range_start = 0;
    message.color_range_end = 0;
    formatter.format(message, buffer);
    return {std::string(buffer.data(), buffer.size()), message.color_range_start, message.color_range_end};
}

void expectSame(const Formatted& shared, const Formatted& expected, size_t index)
{
    EXPECT_EQ(shared.text, expected.text) << "message " << index;
    EXPECT_EQ(shared.colourStart, expected.colourStart) << "message " << index;
    EXPECT_EQ(shared.colourEnd, expected.colourEnd) << "message " << index;
}

} // namespace

// Messages in a row that each differ from the one before in a single field the
// pattern reads: every copy of the formatter must give what the default pattern
// gives, never the line kept for the message before.
TEST(SharedLogFormatter, GivesEveryCopyWhatTheDefaultPatternGives)
{
    const auto time = spdlog::log_clock::now();
    const spdlog::source_loc here{"Entity.cpp", 12, "AddChild"};
    std::vector<log_msg> messages;
    messages.emplace_back(time, spdlog::source_loc{}, "EngineLogger", spdlog::level::info, "child: Player");
    messages.push_back(messages.back()); // the very same message again
    messages.emplace_back(time, spdlog::source_loc{}, "EngineLogger", spdlog::level::warn, "child: Player");
    messages.emplace_back(time, spdlog::source_loc{}, "plugin.so", spdlog::level::warn, "child: Player");
    messages.emplace_back(time, spdlog::source_loc{}, "plugin.so", spdlog::level::warn, "child: Playe");
    messages.emplace_back(time + std::chrono::milliseconds(1), spdlog::source_loc{}, "plugin.so", spdlog::level::warn,
                          "child: Playe");
    messages.emplace_back(time + std::chrono::seconds(1), spdlog::source_loc{}, "plugin.so", spdlog::level::warn,
                          "child: Playe");
    // This copy differs from the one before only in its thread id.
    messages.push_back(messages.back());
    messages.back().thread_id += 1;
    messages.emplace_back(time, here, "plugin.so", spdlog::level::err, "");

    SharedLogFormatter first;
    // second shares its origin with first while other is built on its own, so state kept between
    // calls is tested both shared and separate.
    const auto second = first.clone();
    SharedLogFormatter other;
    for (size_t i = 0; i < messages.size(); ++i) {
        // A new pattern_formatter for each message gives a reference that carries nothing over
        // from earlier messages.
        spdlog::pattern_formatter pattern;
        const Formatted expected = formatWith(pattern, messages[i]);
        expectSame(formatWith(first, messages[i]), expected, i);
        expectSame(formatWith(*second, messages[i]), expected, i);
        expectSame(formatWith(other, messages[i]), expected, i);
        // Formatting through the clone again, after the other instances, checks that interleaved
        // use does not change its result.
        expectSame(formatWith(*second, messages[i]), expected, i);
    }
}

// A line appended after text already in the buffer keeps its colour range on
// the level, however it was made.
TEST(SharedLogFormatter, ColourRangeFollowsTextAlreadyInTheBuffer)
{
    const log_msg message(spdlog::log_clock::now(), spdlog::source_loc{}, "EngineLogger", spdlog::level::err, "lost");
    SharedLogFormatter first;
    const auto second = first.clone();
    for (const std::string& before : {std::string(), std::string("earlier line\n")}) {
        spdlog::pattern_formatter pattern;
        const Formatted expected = formatWith(pattern, message, before);
        for (spdlog::formatter* formatter : {static_cast<spdlog::formatter*>(&first), second.get()}) {
            const Formatted shared = formatWith(*formatter, message, before);
            EXPECT_EQ(shared.text, expected.text);
            // The range counts from the buffer start, so after the prefix it must have moved past
            // the earlier line and still cover exactly the level name.
            EXPECT_EQ(shared.text.substr(shared.colourStart, shared.colourEnd - shared.colourStart), "error");
        }
    }
}
