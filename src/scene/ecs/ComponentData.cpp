/*
 * Implements the view over two kinds of document. Each read first checks whether library points at
 * a JSON library value. Otherwise it rebuilds the fast reader's element from the 16 bytes stored
 * in fast. Lookups follow the library's operator[] and return one shared static null for a missing
 * member. Scalar reads go through a library value whenever the fast path cannot decide, so both
 * kinds raise the same errors. Find, Items and ToJson give new views or values over the same
 * document, so no result should outlive it.
 */
#include "scene/ecs/ComponentData.h"

#include "app/JsonReader.h"

#include <simdjson.h>

#include <cstring>
#include <string>
#include <type_traits>

using nlohmann::json;

namespace Corvantis::ECS {

namespace {

using FastValue = simdjson::dom::element;
// The element is stored by memcpy into a 16-byte, 8-aligned buffer, so its size, alignment and
// trivial copyability must fit; a larger reader type stops the build here.
static_assert(sizeof(FastValue) <= 16 && alignof(FastValue) <= 8 && std::is_trivially_copyable_v<FastValue>);

// One null value for the whole program, so a missing member can be returned as a view that stays
// valid after the call returns.
const json& nullValue()
{
    static const json value;
    return value;
}

// Raises the same type error the library's operator[] raises on a non-object, so both kinds of
// document fail alike.
[[noreturn]] void notAnObject(const char* typeName)
{
    throw json::type_error::create(305, std::string("cannot use operator[] with a string argument with ") + typeName,
                                   nullptr);
}

} // namespace

ComponentData ComponentData::Of(const json& value)
{
    ComponentData data;
    data.library = &value;
    return data;
}

ComponentData ComponentData::OfReader(simdjson::dom::element value)
{
    ComponentData data;
    std::memcpy(data.fast.data(), &value, sizeof value);
    return data;
}

FastValue ComponentData::fastValue() const
{
    FastValue value;
    std::memcpy(&value, fast.data(), sizeof value);
    return value;
}

// Null passes this check, so a chain of lookups under a missing member keeps reading null until a
// value is finally read and fails there.
ComponentData ComponentData::operator[](const char* key) const
{
    if (library != nullptr) {
        if (!library->is_object() && !library->is_null())
            notAnObject(library->type_name());
    } else if (const FastValue value = fastValue(); !value.is_object() && !value.is_null()) {
        notAnObject(JsonReader::TypeName(value));
    }
    // Not value_or: the null view is made only for a missing member.
    if (auto member = Find(key))
        return *member;
    return Of(nullValue());
}

std::optional<ComponentData> ComponentData::Find(const char* key) const
{
    if (library == nullptr) {
        if (const auto member = JsonReader::Find(fastValue(), key))
            return OfReader(*member);
        return std::nullopt;
    }
    if (!library->is_object())
        return std::nullopt;
    const auto member = library->find(key);
    if (member == library->end())
        return std::nullopt;
    return Of(*member);
}

bool ComponentData::IsObject() const { return library != nullptr ? library->is_object() : fastValue().is_object(); }

bool ComponentData::IsArray() const { return library != nullptr ? library->is_array() : fastValue().is_array(); }

std::vector<ComponentData> ComponentData::Items() const
{
    std::vector<ComponentData> items;
    if (!IsArray())
        return items;
    if (library != nullptr) {
        items.reserve(library->size());
        for (const json& item : *library)
            items.push_back(Of(item));
    } else {
        // value_unsafe is reached only after IsArray confirmed the kind, so it never sees a
        // non-array.
        const simdjson::dom::array list = fastValue().get_array().value_unsafe();
        items.reserve(list.size());
        for (const simdjson::dom::element item : list)
            items.push_back(OfReader(item));
    }
    return items;
}

bool ComponentData::Bool() const { return library != nullptr ? library->get<bool>() : scalar().get<bool>(); }

std::string ComponentData::String() const
{
    if (library != nullptr)
        return library->get<std::string>();
    std::string_view text;
    // Strings are taken directly; any other kind goes through scalar, so the library raises its
    // own type error for it.
    if (fastValue().get_string().get(text) == simdjson::SUCCESS)
        return std::string(text);
    return scalar().get<std::string>();
}

json ComponentData::ToJson() const { return library != nullptr ? *library : JsonReader::ToJson(fastValue()); }

std::optional<double> ComponentData::fastNumber() const
{
    // As the library converts its integers: a plain cast to double.
    const FastValue value = fastValue();
    switch (value.type()) {
    case simdjson::dom::element_type::DOUBLE: return value.get_double().value_unsafe();
    case simdjson::dom::element_type::INT64: return static_cast<double>(value.get_int64().value_unsafe());
    case simdjson::dom::element_type::UINT64: return static_cast<double>(value.get_uint64().value_unsafe());
    default: return std::nullopt;
    }
}

json ComponentData::scalar() const
{
    const FastValue value = fastValue();
    if (value.is_object())
        return json::object();
    if (value.is_array())
        return json::array();
    return JsonReader::ToJson(value);
}

} // namespace Corvantis::ECS
