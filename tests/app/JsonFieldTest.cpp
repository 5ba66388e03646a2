/*
 * Tests JsonField, which reads numbers out of nlohmann::json values with range checks and, through
 * CORVANTIS_JSON_RECORD, converts whole structs to and from JSON objects. The first test drives
 * JsonField::Number for four target types from one table, mapping every outcome to a double so
 * that values read, range refusals and type refusals share one loop. The second writes a Record,
 * reads it back, then spoils one member at a time to see which library exception each damage
 * raises.
 */
#include "app/JsonField.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

using Corvantis::JsonField;
using nlohmann::json;

namespace {

// One member for each number type the reader is tested on, plus a string and a bool; the defaulted
// operator== lets a round trip be checked in one comparison.
struct Record {
    int version = 1;
    std::uint32_t count = 0;
    std::int64_t colour = 0;
    float scale = 1.0f;
    std::string name;
    bool on = false;

    bool operator==(const Record&) const = default;
};
// The record test expects the JSON keys to be exactly these member names.
CORVANTIS_JSON_RECORD(Record, version, count, colour, scale, name, on)

} // namespace

// Converting a number the target cannot hold is undefined (1e300 into an int)
// or wraps (-1 into an unsigned size); every such value is refused first.
TEST(JsonField, NumbersAreRangeCheckedBeforeTheyAreConverted)
{
    struct Case {
        const char* what;
        json value;
        std::function<double(const json&)> read;
        double expected; // NaN: refused as out of range; infinity: refused as not a number
    };
    // Neither sentinel is ever a real read: NaN equals nothing, so a refused case that returns a
    // value fails EXPECT_EQ.
    const double Refused = std::nan("");
    const double WrongType = INFINITY;
    // "k" is the key the error messages must name, checked in the catch blocks.
    auto asInt = [](const json& v) { return double(JsonField::Number<int>(v, "k")); };
    auto asSize = [](const json& v) { return double(JsonField::Number<std::uint32_t>(v, "k")); };
    auto asInt64 = [](const json& v) { return double(JsonField::Number<std::int64_t>(v, "k")); };
    auto asFloat = [](const json& v) { return double(JsonField::Number<float>(v, "k")); };
    // Fractions are cut toward zero: -2.9 reads as -2, and 4294967295.5 is accepted as a size and
    // reads as 4294967295. true reads as 1 for int, but the int64 path refuses it.
    const Case cases[] = {
        {"int from 1e300", 1e300, asInt, Refused},
        {"int from -1e300", -1e300, asInt, Refused},
        {"int from 2147483648", 2147483648u, asInt, Refused},
        {"int from -2147483649", -2147483649ll, asInt, Refused},
        {"int from its limits", 2147483647, asInt, 2147483647.0},
        {"int from its lowest", -2147483648ll, asInt, -2147483648.0},
        {"int from a fraction, cut", -2.9, asInt, -2.0},
        {"int from true", true, asInt, 1.0},
        {"size from -1", -1, asSize, Refused},
        {"size from 4294967296", 4294967296u, asSize, Refused},
        {"size from 4294967295.5, cut", 4294967295.5, asSize, 4294967295.0},
        {"int64 from 1e19", 1e19, asInt64, Refused},
        {"int64 from true (the library refuses it)", true, asInt64, WrongType},
        {"float from 1e300", 1e300, asFloat, Refused},
        {"float from 1e38", 1e38, asFloat, double(1e38f)},
        {"float from text", "1", asFloat, WrongType},
        {"float from null", nullptr, asFloat, WrongType},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        try {
            const double read = test.read(test.value);
            EXPECT_EQ(read, test.expected);
        } catch (const json::out_of_range& error) {
            // Each catch checks both that this case expected this kind of refusal and that the
            // message names the key.
            EXPECT_TRUE(std::isnan(test.expected)) << error.what();
            EXPECT_NE(std::string(error.what()).find("is out of range for key 'k'"), std::string::npos);
        } catch (const json::type_error& error) {
            EXPECT_TRUE(std::isinf(test.expected)) << error.what();
            EXPECT_NE(std::string(error.what()).find("type must be number, but is "), std::string::npos);
            EXPECT_NE(std::string(error.what()).find(" for key 'k'"), std::string::npos);
        }
    }
}

TEST(JsonField, RecordsReadEveryMemberCheckedAndWriteAsTheLibraryDoes)
{
    const Record record{3, 7, -5, 0.5f, "x", true};
    // 0.5f is exact in binary, so the stored double equals the literal 0.5.
    const json stored = record;
    EXPECT_EQ(stored,
              json({{"version", 3}, {"count", 7}, {"colour", -5}, {"scale", 0.5}, {"name", "x"}, {"on", true}}));
    EXPECT_EQ(stored.get<Record>(), record);

    // Each damaged copy starts from the good object, so only one member differs.
    json huge = stored;
    huge["version"] = 1e300;
    try {
        huge.get<Record>();
        ADD_FAILURE() << "a version of 1e300 was read";
    } catch (const json::out_of_range& error) {
        // The value appears as the library prints it, 1e+300, next to the key.
        EXPECT_NE(std::string(error.what()).find("number 1e+300 is out of range for key 'version'"), std::string::npos);
    }
    json missing = stored;
    missing.erase("name");
    // A missing member raises out_of_range rather than keeping the member's default.
    EXPECT_THROW(missing.get<Record>(), json::out_of_range);
    json wrong = stored;
    wrong["on"] = 1;
    // The integer 1 is not read as a bool: it raises type_error.
    EXPECT_THROW(wrong.get<Record>(), json::type_error);
}
