#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

namespace Corvantis {

// Reads members of JSON documents from files into C++ values with their range
// checked first: the JSON library converts a number that does not fit (a
// "version" of 1e300 into an int, -1 into an unsigned size) with undefined or
// wrapped results. Failures raise the JSON library's own errors, as its reading
// does, with the key named so that a user can find the value at fault.
class JsonField {
public:
    // The value as T, an integer or floating-point type. Fractions are cut
    // toward zero, and booleans count as 0 and 1 wherever the library reads them
    // so (all but its own number types: std::int64_t, std::uint64_t, double). A
    // value that is not a number raises the library's type error; one that T
    // cannot hold (negative for an unsigned type, beyond T's range, or not
    // finite) its out-of-range error.
    template <typename T>
    static T Number(const nlohmann::json& value, std::string_view key)
    {
        static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
        constexpr bool booleans =
            !std::is_same_v<T, std::int64_t> && !std::is_same_v<T, std::uint64_t> && !std::is_same_v<T, double>;
        if (value.is_boolean() && booleans)
            return value.get<bool>() ? T(1) : T(0);
        if constexpr (std::is_floating_point_v<T>)
            return static_cast<T>(checkedReal(value, key, static_cast<double>(std::numeric_limits<T>::max())));
        else if constexpr (std::is_signed_v<T>)
            return static_cast<T>(
                checkedSigned(value, key, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
        else
            return static_cast<T>(checkedUnsigned(value, key, std::numeric_limits<T>::max()));
    }

    // The member as T, as Number reads it; the library's out-of-range error when
    // the object has no such member (or is not an object).
    template <typename T>
    static T Member(const nlohmann::json& object, const char* key)
    {
        return Number<T>(object.at(key), key);
    }

    // The member as text; the library's errors when it is missing or not a string.
    static std::string Text(const nlohmann::json& object, const char* key);

    // Reads the member into field: numbers as Number reads them, anything else
    // as the library does. For the records of CORVANTIS_JSON_RECORD.
    template <typename T>
    static void Read(const nlohmann::json& object, const char* key, T& field)
    {
        if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
            field = Member<T>(object, key);
        else
            object.at(key).get_to(field);
    }

    // The library's type error for a value of the wrong kind, naming the key.
    [[noreturn]] static void WrongType(const nlohmann::json& value, std::string_view key, const char* wanted);
    // The same for a value known by the library's name of its kind.
    [[noreturn]] static void WrongType(const char* typeName, std::string_view key, const char* wanted);

private:
    static double checkedReal(const nlohmann::json& value, std::string_view key, double limit);
    static long long checkedSigned(const nlohmann::json& value, std::string_view key, long long min, long long max);
    static unsigned long long checkedUnsigned(const nlohmann::json& value, std::string_view key,
                                              unsigned long long max);
};

} // namespace Corvantis

// Reads one member of a record with JsonField::Read.
#define CORVANTIS_JSON_READ_MEMBER(member)                                                                             \
    ::Corvantis::JsonField::Read(nlohmann_json_j, #member, nlohmann_json_t.member);

// As NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE: every member is written under its own
// name and required when reading, but numbers are range-checked as they are read.
#define CORVANTIS_JSON_RECORD(Type, ...)                                                                               \
    inline void to_json(nlohmann::json& nlohmann_json_j, const Type& nlohmann_json_t)                                  \
    {                                                                                                                  \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_TO, __VA_ARGS__))                                       \
    }                                                                                                                  \
    inline void from_json(const nlohmann::json& nlohmann_json_j, Type& nlohmann_json_t)                                \
    {                                                                                                                  \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(CORVANTIS_JSON_READ_MEMBER, __VA_ARGS__))                             \
    }
