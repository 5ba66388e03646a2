#include "app/JsonReader.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using Corvantis::JsonReader;
using nlohmann::json;

namespace {

// The JSON library's own reading of the first value in the text.
json libraryReading(const std::string& text)
{
    json document;
    nlohmann::detail::json_sax_dom_parser<json> builder(document, true);
    json::sax_parse(text.begin(), text.end(), &builder, json::input_format_t::json, false);
    return document;
}

// Equal values are not enough: the kind of every number must match too.
void expectSameKinds(const json& actual, const json& expected, const std::string& at)
{
    ASSERT_EQ(actual.type(), expected.type()) << "at " << at;
    if (expected.is_object()) {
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
        const json expected = libraryReading(text);
        const json actual = reader.Parse(text);
        EXPECT_EQ(actual, expected);
        EXPECT_EQ(actual.dump(), expected.dump());
        expectSameKinds(actual, expected, "");
    }
}

TEST(JsonReader, MalformedTextRaisesTheLibrarysError)
{
    JsonReader reader;
    for (const std::string text : {"", "{", "[1,]", "{\"a\" 1}", "\"\xFF\"", "1e400", "nul"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(reader.Parse(text), json::exception);
    }
}
