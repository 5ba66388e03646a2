/*
 * Builds a DOM through nlohmann's SAX parser; strict is off (the last argument), so input after
 * the first value is not read.
 */
#include "support/LibraryReading.h"

nlohmann::json LibraryReading(const std::string& text)
{
    using nlohmann::json;
    json document;
    nlohmann::detail::json_sax_dom_parser<json> builder(document, true);
    json::sax_parse(text.begin(), text.end(), &builder, json::input_format_t::json, false);
    return document;
}
