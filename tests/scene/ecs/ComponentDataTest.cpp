/*
 * Checks that ComponentData, a read-only view over either an nlohmann::json value (Of) or a
 * simdjson element from JsonReader (OfReader), reads exactly as the library's json does. For each
 * case the library's result is computed first, then the same path and read are run through both
 * forms of the view. outcomeOf turns a value or a thrown exception into text, so a value and an
 * error message are compared the same way. A second test checks Find, Items and ToJson on a
 * document with a duplicate key.
 */
#include "scene/ecs/ComponentData.h"

#include "app/JsonReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using Corvantis::JsonField;
using Corvantis::JsonReader;
using Corvantis::ECS::ComponentData;
using nlohmann::json;

namespace {

// What a read gave: the value as text, or the error it raised.
template <typename Read>
std::string outcomeOf(Read read)
{
    // Catching std::exception and keeping what() lets the error message itself be compared, not
    // only the fact that something was thrown.
    try {
        return "value " + read();
    } catch (const std::exception& error) {
        return std::string("error ") + error.what();
    }
}

// Picks which typed read runs once the path has been followed.
enum class As { Float, Unsigned, Integer, Bool, Text, Kind };

// The read as components made it before the view: on a copy of the library's
// value, members looked up with its non-const operator[].
std::string libraryRead(json copy, const std::vector<const char*>& path, As as)
{
    // The walk uses the non-const operator[] on a copy: a missing key is inserted as null and then
    // fails at the typed read, and the caller's document is never changed.
    json* value = &copy;
    for (const char* key : path)
        value = &(*value)[key];
    switch (as) {
    case As::Float: return std::to_string(JsonField::Number<float>(*value, "k"));
    case As::Unsigned: return std::to_string(JsonField::Number<std::uint32_t>(*value, "k"));
    case As::Integer: return std::to_string(JsonField::Number<std::int32_t>(*value, "k"));
    case As::Bool: return value->get<bool>() ? "true" : "false";
    case As::Text: return value->get<std::string>();
    case As::Kind: return std::string(value->is_object() ? "object " : "") + (value->is_array() ? "array" : "");
    }
    // This return is reached only for a value outside the enumeration.
    return "";
}

std::string viewRead(ComponentData value, const std::vector<const char*>& path, As as)
{
    // Each index replaces the view with the member it names, following the same path as
    // libraryRead.
    for (const char* key : path)
        value = value[key];
    switch (as) {
    case As::Float: return std::to_string(value.Number<float>("k"));
    case As::Unsigned: return std::to_string(value.Number<std::uint32_t>("k"));
    case As::Integer: return std::to_string(value.Number<std::int32_t>("k"));
    case As::Bool: return value.Bool() ? "true" : "false";
    case As::Text: return value.String();
    case As::Kind: return std::string(value.IsObject() ? "object " : "") + (value.IsArray() ? "array" : "");
    }
    return "";
}

} // namespace

// Every read through the view, over either form of the document, gives what the
// library's value gave: the same value, or the same error, word for word.
TEST(ComponentDataReads, ReadAsTheLibrarysValueWithItsErrors)
{
    struct Case {
        const char* text;
        std::vector<const char*> path;
        As as;
    };
    // The cases cover the edges of float, uint32 and int32 ranges, negative zero, fractions read
    // as integers, wrong types, missing keys, null or scalar roots, and duplicate keys, where both
    // forms must pick the member that the library's value keeps.
    const std::vector<Case> cases = {
        {R"({"r": 2.5})", {"r"}, As::Float},
        {R"({"r": true})", {"r"}, As::Float},
        {R"({"r": "2"})", {"r"}, As::Float},
        {R"({"r": 1e300})", {"r"}, As::Float},
        {R"({"r": -1e39})", {"r"}, As::Float},
        {R"({"r": 3.4028235e38})", {"r"}, As::Float},
        {R"({"r": -3.4028234e38})", {"r"}, As::Float},
        {R"({"r": -3})", {"r"}, As::Float},
        {R"({"r": -0.0})", {"r"}, As::Float},
        {R"({"r": 18446744073709551615})", {"r"}, As::Float},
        {R"({"r": null})", {"r"}, As::Float},
        {R"({})", {"r"}, As::Float},
        {R"(null)", {"r"}, As::Float},
        {R"(null)", {"v", "x"}, As::Float},
        {R"(7)", {"r"}, As::Float},
        {R"([1])", {"r"}, As::Float},
        {R"({"v": 3})", {"v", "x"}, As::Float},
        {R"({"v": "text"})", {"v", "x"}, As::Float},
        {R"({"v": {"x": [1]}})", {"v", "x"}, As::Float},
        {R"({"v": {"x": {"a": 1}}})", {"v", "x"}, As::Float},
        {R"({"v": {}})", {"v", "x"}, As::Float},
        {R"({"v": {"x": 1, "x": 2}})", {"v", "x"}, As::Float},
        {R"({"v": {"x": 1, "xx": 5, "x": 2, "": 3}})", {"v", "x"}, As::Float},
        {R"({"n": 4294967295})", {"n"}, As::Unsigned},
        {R"({"n": 4294967296})", {"n"}, As::Unsigned},
        {R"({"n": -1})", {"n"}, As::Unsigned},
        {R"({"n": -0})", {"n"}, As::Unsigned},
        {R"({"n": 2.9})", {"n"}, As::Unsigned},
        {R"({"n": -2147483648})", {"n"}, As::Integer},
        {R"({"n": 2147483648})", {"n"}, As::Integer},
        {R"({"n": -2.9})", {"n"}, As::Integer},
        {R"({"n": 18446744073709551615})", {"n"}, As::Integer},
        {R"({"b": false})", {"b"}, As::Bool},
        {R"({"b": 1})", {"b"}, As::Bool},
        {R"({})", {"b"}, As::Bool},
        {R"({"s": "a\u00e9\"b"})", {"s"}, As::Text},
        {R"({"s": 5})", {"s"}, As::Text},
        {R"({"s": ["x"]})", {"s"}, As::Text},
        {R"({})", {"s"}, As::Text},
        {R"({"o": {}, "l": []})", {"o"}, As::Kind},
        {R"({"o": {}, "l": []})", {"l"}, As::Kind},
        {R"({"o": {}})", {"l"}, As::Kind},
    };
    JsonReader reader;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        const json document = json::parse(test.text);
        // The expected text is the library's own result, so the view must match its values and its
        // exception text exactly.
        const std::string expected = outcomeOf([&] { return libraryRead(document, test.path, test.as); });
        EXPECT_EQ(outcomeOf([&] { return viewRead(ComponentData::Of(document), test.path, test.as); }), expected);
        const std::string text = test.text;
        // The same text is parsed by the reader, so the second form of the view is checked against
        // the same expected outcome.
        const simdjson::dom::element fast = reader.Read(text);
        EXPECT_EQ(outcomeOf([&] { return viewRead(ComponentData::OfReader(fast), test.path, test.as); }), expected);
    }
}

// Find, Items and ToJson see members and items as the library's find() and
// iteration do, in both forms.
TEST(ComponentDataReads, FindItemsAndToJsonAgreeAcrossForms)
{
    // "list" appears twice, and both forms must see only the later [4, 5], just as the parsed json
    // document does.
    const std::string text = R"({"list": [3, -1, 2.5, "x"], "nested": {"k": [true, null]}, "list": [4, 5]})";
    const json document = json::parse(text);
    JsonReader reader;
    const simdjson::dom::element fast = reader.Read(text);
    for (const ComponentData data : {ComponentData::Of(document), ComponentData::OfReader(fast)}) {
        ASSERT_TRUE(data.Find("list").has_value());
        const std::vector<ComponentData> items = data.Find("list")->Items();
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(items[0].Number<int>("list/0"), 4);
        EXPECT_EQ(items[1].Number<int>("list/1"), 5);
        EXPECT_FALSE(data.Find("missing").has_value());
        // "k" holds an array, so a member lookup on it finds nothing instead of throwing.
        EXPECT_FALSE(data.Find("nested")->Find("k")->Find("k").has_value());
        // Items on an object gives no items; only arrays yield them.
        EXPECT_TRUE(data["nested"].Items().empty());
        EXPECT_EQ(data["nested"].ToJson().dump(), document["nested"].dump());
        // ToJson has to rebuild the document the library parsed, so the simdjson form must also
        // drop the first "list".
        EXPECT_EQ(data.ToJson().dump(), document.dump());
    }
}
