/*
 * Checks JsonReader against the nlohmann::json parser: LibraryReading gives the library's own
 * result for a text, and Parse must match it in value, in dumped text and in the stored kind of
 * every number. Further tests check that malformed text throws a library exception, that nesting
 * past JsonReader::MaxDepth raises parse_error with and without text after the value, and that
 * ParseWhole, unlike Parse, accepts only one value with surrounding whitespace.
 */
#include "app/JsonReader.h"
#include "support/LibraryReading.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using Corvantis::JsonReader;
using nlohmann::json;

namespace {

// Equal values are not enough: the kind of every number must match too.
void expectSameKinds(const json& actual, const json& expected, const std::string& at)
{
    // The ASSERT returns from this call at the first mismatch, so recursion never walks into a
    // value of another type; type() tells integer, unsigned and float numbers apart, which == does
    // not.
    ASSERT_EQ(actual.type(), expected.type()) << "at " << at;
    if (expected.is_object()) {
        // Keys come from the expected side; equality was already checked, so actual.at finds each.
        for (const auto& [key, value] : expected.items())
            expectSameKinds(actual.at(key), value, at + "/" + key);
    } else if (expected.is_array()) {
        for (std::size_t i = 0; i < expected.size(); ++i)
            expectSameKinds(actual.at(i), expected[i], at + "/" + std::to_string(i));
    }
}

} // namespace

TEST(JsonReader, ReadsWhatTheLibraryReads)
{
    // Cases: duplicate keys, integers at the signed and unsigned 64-bit limits and one past them,
    // -0.0, escapes and multi-byte UTF-8, text after the value, and a bare string with spaces
    // around it.
    const std::vector<std::string> texts = {
        R"({"b": 1, "a": [0, 1, -2, 3.5, -0.0, 1e2, 0.1, 1.0, true, false, null, "x\u00e9\n\"", {}, []]})",
        R"([18446744073709551615, -9223372036854775808, 9223372036854775807, 99999999999999999999])",
        R"({"k": 1, "k": "last"})",
        "{\"caf\xC3\xA9\": \"\xF0\x9F\x98\x80\"}",
        "{\"a\": 1}\n trailing text after the value",
        "  \"just a string\"  ",
    };
    JsonReader reader;
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const json expected = LibraryReading(text);
        const json actual = reader.Parse(text);
        EXPECT_EQ(actual, expected);
        // The dumped text also shows differences that == hides, such as 1.0 written back as 1.
        EXPECT_EQ(actual.dump(), expected.dump());
        expectSameKinds(actual, expected, "");
    }
}

TEST(JsonReader, MalformedTextRaisesTheLibrarysError)
{
    JsonReader reader;
    // Each text is wrong differently: empty, unclosed, trailing comma, missing colon, a bad UTF-8
    // byte, a number too big for a double, a cut literal. Any json::exception passes.
    for (const std::string text : {"", "{", "[1,]", "{\"a\" 1}", "\"\xFF\"", "1e400", "nul"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(reader.Parse(text), json::exception);
    }
}

namespace {
// Arrays (or objects, each under the key "k") nested `depth` deep around a number.
std::string nested(std::size_t depth, bool objects)
{
    // For depth 2 with objects this gives {"k": {"k": 1}}.
    std::string text;
    for (std::size_t i = 0; i < depth; ++i)
        text += objects ? "{\"k\": " : "[";
    text += "1";
    for (std::size_t i = 0; i < depth; ++i)
        text += objects ? "}" : "]";
    return text;
}
} // namespace

// Every copy of a value descends it recursively: a document a few hundred
// thousand levels deep would overflow the stack long after it was read.
TEST(JsonReader, RefusesDocumentsNestedDeeperThanTheLimit)
{
    // The refusal message below expects this limit to be 512.
    constexpr std::size_t Limit = JsonReader::MaxDepth;
    JsonReader reader;
    for (const bool objects : {false, true}) {
        // Text after the value sends it down the library's path: both paths agree.
        for (const std::string after : {"", " and more"}) {
            SCOPED_TRACE(std::string(objects ? "objects" : "arrays") + (after.empty() ? "" : ", text after"));
            // Exactly Limit levels are read; the loop below descends all of them to reach the 1.
            const json deepest = reader.Parse(nested(Limit, objects) + after);
            const json* inner = &deepest;
            for (std::size_t i = 0; i < Limit; ++i)
                inner = objects ? &inner->at("k") : &inner->at(0);
            EXPECT_EQ(*inner, 1);
            // One outer array around a chain Limit - 1 deep, innermost empty: 512 levels in all,
            // and the outer array holds one element.
            EXPECT_EQ(reader.Parse("[" + std::string(Limit - 1, '[') + std::string(Limit, ']') + after).size(), 1u);

            // Both one level past the limit and far past it must raise the same refusal.
            for (const std::size_t depth : {Limit + 1, std::size_t(300000)}) {
                try {
                    reader.Parse(nested(depth, objects) + after);
                    ADD_FAILURE() << depth << " levels were read";
                } catch (const json::parse_error& error) {
                    EXPECT_NE(std::string(error.what()).find("the document is nested deeper than 512 levels"),
                              std::string::npos)
                        << error.what();
                }
            }
            // Empty innermost arrays, one level past the limit, are refused too.
            EXPECT_THROW(reader.Parse(std::string(Limit + 1, '[') + std::string(Limit + 1, ']') + after),
                         json::parse_error);
        }
    }
}

TEST(JsonReader, WholeTextMustBeOneValue)
{
    JsonReader reader;
    // Trailing whitespace, CR and LF included, is accepted.
    EXPECT_EQ(reader.ParseWhole(" {\"a\": [1]} \r\n"), json({{"a", {1}}}));
    // A leading UTF-8 byte order mark is skipped.
    EXPECT_EQ(reader.ParseWhole("\xEF\xBB\xBF{\"bom\": true}"), json({{"bom", true}}));
    // Refused: text after the value, two values, a comment, a trailing comma, empty text.
    for (const std::string text : {"{} x", "{}{}", "[1] // note", "{\"a\": 1,}", ""}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(reader.ParseWhole(text), json::parse_error);
    }
    // Parse stops after the first value, so the text ParseWhole refused reads as an empty object.
    EXPECT_EQ(reader.Parse("{} x"), json::object());
}
