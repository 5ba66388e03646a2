#include "app/JsonReader.h"

#include <simdjson.h>

#include <cstdint>
#include <string>
#include <string_view>

using nlohmann::json;

namespace Corvantis {

namespace {

[[noreturn]] void tooDeep()
{
    throw json::parse_error::create(
        101, 0, "the document is nested deeper than " + std::to_string(JsonReader::MaxDepth) + " levels", nullptr);
}

// Containers are counted as the library's reader below counts them.
json convert(simdjson::dom::element element, std::size_t depth)
{
    using Type = simdjson::dom::element_type;
    switch (element.type()) {
    case Type::OBJECT: {
        if (depth == JsonReader::MaxDepth)
            tooDeep();
        json object = json::object();
        auto& members = object.get_ref<json::object_t&>();
        // Keys come sorted from the editor's own files: each goes in at the end
        // without a search. A repeated key keeps the last value, as the library's
        // reader does.
        for (const auto [key, value] : element.get_object())
            members.emplace_hint(members.end(), std::string(key), nullptr)->second = convert(value, depth + 1);
        return object;
    }
    case Type::ARRAY: {
        if (depth == JsonReader::MaxDepth)
            tooDeep();
        json array = json::array();
        for (const auto value : element.get_array())
            array.push_back(convert(value, depth + 1));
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

// The library's value builder, stopping at the depth limit. The library reads
// without recursion, so a deep document costs it nothing until it is refused.
class DepthLimitedBuilder : public nlohmann::detail::json_sax_dom_parser<json> {
public:
    using json_sax_dom_parser::json_sax_dom_parser;

    bool start_object(std::size_t elements) { return enter() && json_sax_dom_parser::start_object(elements); }
    bool start_array(std::size_t elements) { return enter() && json_sax_dom_parser::start_array(elements); }
    bool end_object()
    {
        --depth;
        return json_sax_dom_parser::end_object();
    }
    bool end_array()
    {
        --depth;
        return json_sax_dom_parser::end_array();
    }

    bool tooDeep = false;

private:
    bool enter()
    {
        tooDeep = depth == JsonReader::MaxDepth;
        ++depth;
        return !tooDeep;
    }

    std::size_t depth = 0;
};

json parseWithLibrary(const std::string& text, bool whole)
{
    json document;
    DepthLimitedBuilder builder(document, true);
    json::sax_parse(text.begin(), text.end(), &builder, json::input_format_t::json, whole);
    if (builder.tooDeep)
        tooDeep();
    return document;
}

} // namespace

struct JsonReader::Parser {
    Parser()
    {
        // One level more than the limit: the fast path refuses a scalar at the
        // deepest level it allows, and convert() draws the line itself.
        if (dom.allocate(simdjson::dom::MINIMAL_DOCUMENT_CAPACITY, MaxDepth + 1) != simdjson::SUCCESS)
            usable = false;
    }

    simdjson::dom::parser dom;
    bool usable = true;
};

JsonReader::JsonReader() : parser(std::make_unique<Parser>()) {}

JsonReader::~JsonReader() = default;

json JsonReader::Parse(const std::string& text) { return parse(text, false); }

json JsonReader::ParseWhole(const std::string& text) { return parse(text, true); }

json JsonReader::parse(const std::string& text, bool whole)
{
    // The fast path takes a document only when it is the whole text (white space
    // aside), so it decides the same way in both modes.
    simdjson::dom::element root;
    if (parser->usable && parser->dom.parse(text).get(root) == simdjson::SUCCESS)
        return convert(root, 0);
    return parseWithLibrary(text, whole);
}

} // namespace Corvantis
