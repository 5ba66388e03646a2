#include "app/JsonReader.h"

#include <simdjson.h>

#include <cstdint>
#include <string_view>

using nlohmann::json;

namespace Corvantis {

struct JsonReader::Parser {
    simdjson::dom::parser dom;
};

namespace {

json convert(simdjson::dom::element element)
{
    using Type = simdjson::dom::element_type;
    switch (element.type()) {
    case Type::OBJECT: {
        json object = json::object();
        for (const auto [key, value] : element.get_object())
            object[std::string(key)] = convert(value);
        return object;
    }
    case Type::ARRAY: {
        json array = json::array();
        for (const auto value : element.get_array())
            array.push_back(convert(value));
        return array;
    }
    case Type::INT64: {
        // The library keeps every integer without a sign as unsigned.
        const std::int64_t value = element.get_int64().value_unsafe();
        return value < 0 ? json(value) : json(static_cast<std::uint64_t>(value));
    }
    case Type::UINT64: return element.get_uint64().value_unsafe();
    case Type::DOUBLE: return element.get_double().value_unsafe();
    case Type::STRING: return std::string(element.get_string().value_unsafe());
    case Type::BOOL: return element.get_bool().value_unsafe();
    case Type::NULL_VALUE: break;
    }
    return nullptr;
}

json parseLeniently(const std::string& text)
{
    json document;
    nlohmann::detail::json_sax_dom_parser<json> builder(document, true);
    json::sax_parse(text.begin(), text.end(), &builder, json::input_format_t::json, false);
    return document;
}

} // namespace

JsonReader::JsonReader() : parser(std::make_unique<Parser>()) {}

JsonReader::~JsonReader() = default;

json JsonReader::Parse(const std::string& text)
{
    simdjson::dom::element root;
    if (parser->dom.parse(text).get(root) == simdjson::SUCCESS)
        return convert(root);
    return parseLeniently(text);
}

} // namespace Corvantis
