/*
 * Reads fields of nlohmann::json objects with checked types and ranges. Failures throw the
 * library's own type_error (302) or out_of_range (406), with the offending key in the message. The
 * checked* helpers convert any JSON number (unsigned, signed or float) to the wanted type. They
 * truncate floats toward zero and reject values outside the bounds.
 */
#include "app/JsonField.h"

#include <cmath>

using nlohmann::json;

namespace Corvantis {

namespace {

std::string forKey(std::string_view key) { return " for key '" + std::string(key) + "'"; }

[[noreturn]] void outOfRange(const json& value, std::string_view key)
{
    throw json::out_of_range::create(406, "number " + value.dump() + " is out of range" + forKey(key), &value);
}

void requireNumber(const json& value, std::string_view key)
{
    if (!value.is_number())
        JsonField::WrongType(value, key, "number");
}

} // namespace

void JsonField::WrongType(const json& value, std::string_view key, const char* wanted)
{
    WrongType(value.type_name(), key, wanted);
}

void JsonField::WrongType(const char* typeName, std::string_view key, const char* wanted)
{
    throw json::type_error::create(302, std::string("type must be ") + wanted + ", but is " + typeName + forKey(key),
                                   nullptr);
}

std::string JsonField::Text(const json& object, const char* key)
{
    // at throws the library's own exception when the key is missing.
    const json& value = object.at(key);
    if (!value.is_string())
        WrongType(value, key, "string");
    return value.get<std::string>();
}

double JsonField::checkedReal(const json& value, std::string_view key, double limit)
{
    requireNumber(value, key);
    const double number = value.get<double>();
    // Written negated, so a NaN, which fails every comparison, is out of range too.
    if (!(std::abs(number) <= limit))
        outOfRange(value, key);
    return number;
}

long long JsonField::checkedSigned(const json& value, std::string_view key, long long min, long long max)
{
    requireNumber(value, key);
    // Unsigned values are compared as unsigned, so a value above the signed maximum is caught
    // before the cast.
    if (value.is_number_unsigned()) {
        const auto number = value.get<unsigned long long>();
        if (number > static_cast<unsigned long long>(max))
            outOfRange(value, key);
        return static_cast<long long>(number);
    }
    if (value.is_number_float()) {
        // Example: 3.9 becomes 3 and -5.9 becomes -5, so a minimum of -5 accepts -5.9.
        const double cut = std::trunc(value.get<double>());
        // The bounds as doubles: max rounds up to a power of two that is out of range.
        if (!(cut >= static_cast<double>(min) && cut < static_cast<double>(max) + 1.0))
            outOfRange(value, key);
        return static_cast<long long>(cut);
    }
    const auto number = value.get<long long>();
    if (number < min || number > max)
        outOfRange(value, key);
    return number;
}

unsigned long long JsonField::checkedUnsigned(const json& value, std::string_view key, unsigned long long max)
{
    requireNumber(value, key);
    if (value.is_number_float()) {
        const double cut = std::trunc(value.get<double>());
        // -0.5 truncates to -0.0, which compares equal to 0.0 and yields 0.
        if (!(cut >= 0.0 && cut < static_cast<double>(max) + 1.0))
            outOfRange(value, key);
        return static_cast<unsigned long long>(cut);
    }
    // A negative signed integer is refused here, since reading it as unsigned would wrap it to a
    // huge value.
    if (value.is_number_integer() && !value.is_number_unsigned() && value.get<long long>() < 0)
        outOfRange(value, key);
    const auto number = value.get<unsigned long long>();
    if (number > max)
        outOfRange(value, key);
    return number;
}

} // namespace Corvantis
