#include "render/material/MaterialJson.h"

#include <cmath>
#include <limits>

namespace Corvantis::Material {

namespace {

[[noreturn]] void wrongType(const nlohmann::json& value, const char* key, const char* wanted)
{
    throw nlohmann::json::type_error::create(
        302, std::string("type must be ") + wanted + ", but is " + value.type_name() + " for key '" + key + "'",
        &value);
}

[[noreturn]] void outOfRange(const nlohmann::json& value, const char* key)
{
    throw nlohmann::json::out_of_range::create(406, "number " + value.dump() + " is out of range for key '" + key + "'",
                                               &value);
}

} // namespace

int MaterialJson::Integer(const nlohmann::json& object, const char* key, bool acceptBool)
{
    const nlohmann::json& value = object.at(key);
    if (value.is_boolean() && acceptBool)
        return value.get<bool>() ? 1 : 0;
    if (!value.is_number())
        wrongType(value, key, "number");
    if (value.is_number_unsigned()) {
        if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            outOfRange(value, key);
        return static_cast<int>(value.get<std::uint64_t>());
    }
    if (value.is_number_integer()) {
        const std::int64_t number = value.get<std::int64_t>();
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
            outOfRange(value, key);
        return static_cast<int>(number);
    }
    const double cut = std::trunc(value.get<double>());
    if (!(cut >= std::numeric_limits<int>::min() && cut <= std::numeric_limits<int>::max()))
        outOfRange(value, key);
    return static_cast<int>(cut);
}

float MaterialJson::Float(const nlohmann::json& object, const char* key)
{
    const nlohmann::json& value = object.at(key);
    if (value.is_boolean())
        return value.get<bool>() ? 1.0f : 0.0f;
    if (!value.is_number())
        wrongType(value, key, "number");
    const double number = value.get<double>();
    if (!(std::abs(number) <= std::numeric_limits<float>::max()))
        outOfRange(value, key);
    return static_cast<float>(number);
}

std::string MaterialJson::Text(const nlohmann::json& object, const char* key)
{
    const nlohmann::json& value = object.at(key);
    if (!value.is_string())
        wrongType(value, key, "string");
    return value.get<std::string>();
}

} // namespace Corvantis::Material
