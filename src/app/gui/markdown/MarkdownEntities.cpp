/*
 * Turns a single character reference into UTF-8 text. Named references are looked up in a small
 * table. Numeric ones, decimal or hexadecimal, are read with from_chars. A number that names no
 * valid character becomes the replacement character. A malformed reference or an unknown name is
 * returned exactly as written.
 */
#include "app/gui/markdown/MarkdownEntities.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <charconv>
#include <string_view>
#include <utility>

namespace Corvantis::GUI {

namespace {
constexpr unsigned int ReplacementCharacter = 0xFFFD;

// The references documents use in practice; the full table is of little use with
// the glyphs an interface font carries.
constexpr std::pair<std::string_view, unsigned int> NamedEntities[] = {
    {"amp", '&'},      {"lt", '<'},        {"gt", '>'},       {"quot", '"'},      {"apos", '\''},    {"nbsp", 0x00A0},
    {"copy", 0x00A9},  {"reg", 0x00AE},    {"trade", 0x2122}, {"hellip", 0x2026}, {"mdash", 0x2014}, {"ndash", 0x2013},
    {"lsquo", 0x2018}, {"rsquo", 0x2019},  {"ldquo", 0x201C}, {"rdquo", 0x201D},  {"laquo", 0x00AB}, {"raquo", 0x00BB},
    {"bull", 0x2022},  {"middot", 0x00B7}, {"times", 0x00D7}, {"divide", 0x00F7}, {"deg", 0x00B0},   {"plusmn", 0x00B1},
    {"sect", 0x00A7},  {"para", 0x00B6},   {"euro", 0x20AC},  {"pound", 0x00A3},  {"yen", 0x00A5},   {"cent", 0x00A2},
    {"larr", 0x2190},  {"rarr", 0x2192},   {"uarr", 0x2191},  {"darr", 0x2193},   {"check", 0x2713},
};

std::string toUtf8(unsigned int codepoint)
{
    // Zero, values beyond the Unicode range and the surrogate range cannot be encoded as
    // characters.
    if (codepoint == 0 || codepoint > 0x10FFFF || (codepoint >= 0xD800 && codepoint <= 0xDFFF))
        codepoint = ReplacementCharacter;
    // Five bytes hold the longest UTF-8 sequence, four bytes, plus a terminator. ImTextCharToUtf8
    // returns the buffer itself.
    char buffer[5] = {};
    return ImTextCharToUtf8(buffer, codepoint);
}

std::string decodeNumeric(std::string_view digits, std::string_view whole)
{
    int base = 10;
    // A leading x or X selects hexadecimal. For example, "x41" leaves the digits "41" to read in
    // base 16.
    if (!digits.empty() && (digits.front() == 'x' || digits.front() == 'X')) {
        base = 16;
        digits.remove_prefix(1);
    }
    unsigned long value = 0;
    // from_chars into an unsigned value accepts no sign and stops at the first non-digit.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    // No digits ("&#;", "&#x;") or trailing non-digits ("&#12a;") leave the reference as written.
    if (digits.empty() || end != digits.data() + digits.size())
        return std::string(whole);
    // Out of range (or too long to read) is no character.
    return toUtf8(error == std::errc() && value <= 0x10FFFF ? static_cast<unsigned int>(value) : ReplacementCharacter);
}
} // namespace

std::string DecodeMarkdownEntity(std::string_view entity)
{
    // At least "&", one character and ";" are required. That guarantees name below is non-empty
    // for front().
    if (entity.size() < 3 || entity.front() != '&' || entity.back() != ';')
        return std::string(entity);
    const std::string_view name = entity.substr(1, entity.size() - 2);
    if (name.front() == '#')
        return decodeNumeric(name.substr(1), entity);
    // A linear, case-sensitive exact match.
    for (const auto& [known, codepoint] : NamedEntities) {
        if (known == name)
            return toUtf8(codepoint);
    }
    return std::string(entity);
}

} // namespace Corvantis::GUI
