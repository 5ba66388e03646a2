#pragma once

#include "app/JsonField.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace simdjson::dom {
class element;
} // namespace simdjson::dom

namespace Corvantis::ECS {

// A read-only view of a component's saved data, over either form a document
// comes in: the fast reader's (an entity file) or the JSON library's value (a
// document built in memory). Components read their fields through it once, and
// a file's data is never built as the library's values only to be read and freed.
//
// Every read gives what the same read of the library's value gives, with the
// library's own errors: members are looked up as the library's non-const
// operator[] looks them up (a missing member, and any member of null, reads as
// null), so a missing field fails where its value is read, naming the key.
// A view is valid as long as the document it looks at.
class ComponentData {
public:
    static ComponentData Of(const nlohmann::json& value);
    // A value of a document from JsonReader::Read. Named apart from Of: the
    // library's values convert to anything, which would need this header to
    // know the fast reader's types.
    static ComponentData OfReader(simdjson::dom::element value);

    // The member under key; null when it is missing or this is null. Anything
    // but an object or null raises the library's type error.
    ComponentData operator[](const char* key) const;
    // The member under key, when this is an object that has it.
    std::optional<ComponentData> Find(const char* key) const;

    bool IsObject() const;
    bool IsArray() const;
    // The items of a list; none for anything else.
    std::vector<ComponentData> Items() const;

    // The value as JsonField::Number reads it; key names it in errors.
    template <typename T>
    T Number(std::string_view key) const
    {
        if (library != nullptr)
            return JsonField::Number<T>(*library, key);
        if constexpr (std::is_floating_point_v<T>) {
            // The common case without making the library's value; anything else
            // (out of range, not a number, a boolean) is decided as below.
            const std::optional<double> number = fastNumber();
            if (number && std::abs(*number) <= static_cast<double>(std::numeric_limits<T>::max()))
                return static_cast<T>(*number);
        }
        return JsonField::Number<T>(scalar(), key);
    }
    // The value as the library's get<bool>() and get<std::string>() read it.
    bool Bool() const;
    std::string String() const;

    // The value (and all it holds) as the library's value, for a reader that
    // needs the library's own conversions, such as a nested record.
    nlohmann::json ToJson() const;

private:
    ComponentData() = default;

    // The fast reader's value as the library's where only its kind and, for a
    // scalar, its value count: a list or an object comes out empty.
    nlohmann::json scalar() const;

    simdjson::dom::element fastValue() const;
    // The fast reader's number as the library's get<double>() reads it; none for
    // anything but a number.
    std::optional<double> fastNumber() const;

    // Null when the data comes from the fast reader.
    const nlohmann::json* library = nullptr;
    // The fast reader's value, kept as its bytes: every component includes this
    // header, and the fast reader's own is large.
    alignas(8) std::array<std::byte, 16> fast{};
};

} // namespace Corvantis::ECS
