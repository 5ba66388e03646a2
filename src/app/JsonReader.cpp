#include "app/JsonReader.h"

#include "app/JsonField.h"

#include <simdjson.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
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

// Containers are counted as the library's reader below counts them. The fast
// reader takes one level more than the limit (see Parser), so a document it
// took is walked once for the one case it lets through: empty containers just
// past the limit.
void checkDepth(simdjson::dom::element element, std::size_t depth)
{
    using Type = simdjson::dom::element_type;
    const Type type = element.type();
    if (type != Type::OBJECT && type != Type::ARRAY)
        return;
    if (depth == JsonReader::MaxDepth)
        tooDeep();
    if (type == Type::OBJECT) {
        for (const auto [key, value] : element.get_object())
            checkDepth(value, depth + 1);
    } else {
        for (const auto value : element.get_array())
            checkDepth(value, depth + 1);
    }
}

json convert(simdjson::dom::element element)
{
    using Type = simdjson::dom::element_type;
    switch (element.type()) {
    case Type::OBJECT: {
        json object = json::object();
        auto& members = object.get_ref<json::object_t&>();
        // Keys come sorted from the editor's own files: each goes in at the end
        // without a search. A repeated key keeps the last value, as the library's
        // reader does.
        for (const auto [key, value] : element.get_object())
            members.emplace_hint(members.end(), std::string(key), nullptr)->second = convert(value);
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

    // Grows the buffers ahead of the document, at least doubling them: the
    // parser would otherwise make them anew for every file a little longer than
    // the longest so far (most of a run of entity files). The document's own
    // buffers grow only by reading one that long: a blank-padded number.
    bool Reserve(std::size_t length)
    {
        if (length <= dom.capacity())
            return true;
        const std::size_t capacity = std::max(length, 2 * dom.capacity());
        if (dom.allocate(capacity, MaxDepth + 1) != simdjson::SUCCESS)
            return false;
        std::string blank(capacity, ' ');
        blank.front() = '0';
        return dom.parse(blank).error() == simdjson::SUCCESS;
    }

    simdjson::dom::parser dom;
    bool usable = true;
};

JsonReader::JsonReader() : parser(std::make_unique<Parser>()) {}

JsonReader::~JsonReader() = default;

json JsonReader::Parse(const std::string& text) { return convert(read(text, false)); }

json JsonReader::ParseWhole(const std::string& text) { return convert(read(text, true)); }

simdjson::dom::element JsonReader::Read(const std::string& text) { return read(text, false); }

simdjson::dom::element JsonReader::read(const std::string& text, bool whole)
{
    // The fast path takes a document only when it is the whole text (white space
    // aside), so it decides the same way in both modes.
    simdjson::dom::element root;
    if (parser->usable && parser->Reserve(text.size()) && parser->dom.parse(text).get(root) == simdjson::SUCCESS) {
        checkDepth(root, 0);
        return root;
    }
    // The library's reader decides, with its errors and its leniency; what it
    // takes, it writes out again as plain JSON that the fast reader takes too
    // (one value, numbers in range, the last of duplicate keys), so there is one
    // form for the callers to read.
    const std::string plain = parseWithLibrary(text, whole).dump();
    if (!parser->usable || parser->dom.parse(plain).get(root) != simdjson::SUCCESS)
        throw std::runtime_error("the fast JSON reader refused a document the library read");
    return root;
}

json JsonReader::ToJson(simdjson::dom::element value) { return convert(value); }

std::optional<simdjson::dom::element> JsonReader::Find(simdjson::dom::element object, std::string_view key)
{
    simdjson::dom::object members;
    if (object.get_object().get(members) != simdjson::SUCCESS)
        return std::nullopt;
    // Every member is looked at, for the last of duplicate keys. Most keys differ
    // in length or in their first letter ("x", "y", "z"; "name", "uuid"), and are
    // passed over without a call to compare their text.
    std::optional<simdjson::dom::element> found;
    for (auto member = members.begin(), end = members.end(); member != end; ++member) {
        if (member.key_length() != key.size())
            continue;
        const char* text = member.key_c_str();
        if (key.empty() || (text[0] == key[0] && std::memcmp(text + 1, key.data() + 1, key.size() - 1) == 0))
            found = member.value();
    }
    return found;
}

simdjson::dom::element JsonReader::At(simdjson::dom::element object, const char* key)
{
    if (!object.is_object())
        throw json::type_error::create(304, std::string("cannot use at() with ") + TypeName(object), nullptr);
    const auto value = Find(object, key);
    if (!value)
        throw json::out_of_range::create(403, "key '" + std::string(key) + "' not found", nullptr);
    return *value;
}

std::string JsonReader::Text(simdjson::dom::element object, const char* key)
{
    const simdjson::dom::element value = At(object, key);
    std::string_view text;
    if (value.get_string().get(text) != simdjson::SUCCESS)
        JsonField::WrongType(TypeName(value), key, "string");
    return std::string(text);
}

const char* JsonReader::TypeName(simdjson::dom::element value)
{
    using Type = simdjson::dom::element_type;
    switch (value.type()) {
    case Type::OBJECT: return "object";
    case Type::ARRAY: return "array";
    case Type::STRING: return "string";
    case Type::BOOL: return "boolean";
    case Type::NULL_VALUE: return "null";
    default: return "number";
    }
}

} // namespace Corvantis
