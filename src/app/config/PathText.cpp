#include "app/config/PathText.h"

#include "app/Utils.h"

#include <utf8cpp/utf8.h>

#include <cstdio>
#include <optional>

namespace Corvantis {

namespace {

constexpr std::string_view Prefix = "file://";

void appendEscaped(std::string& text, char byte)
{
    char escaped[4];
    std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(byte));
    text += escaped;
}

std::optional<int> hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return std::nullopt;
}

} // namespace

std::string PathText::Encode(std::string_view path)
{
    if (Utils::IsUtf8(path) && !path.starts_with(Prefix))
        return std::string(path);
    std::string text(Prefix);
    auto rest = path.begin();
    while (rest != path.end()) {
        const auto invalid = utf8::find_invalid(rest, path.end());
        for (; rest != invalid; ++rest) {
            if (*rest == '%')
                appendEscaped(text, *rest);
            else
                text += *rest;
        }
        if (invalid == path.end())
            break;
        appendEscaped(text, *invalid);
        rest = invalid + 1;
    }
    return text;
}

std::string PathText::Decode(std::string_view text)
{
    if (!text.starts_with(Prefix))
        return std::string(text);
    text.remove_prefix(Prefix.size());
    std::string path;
    path.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto high = text[i] == '%' && i + 2 < text.size() ? hexDigit(text[i + 1]) : std::nullopt;
        const auto low = high ? hexDigit(text[i + 2]) : std::nullopt;
        if (low && (*high != 0 || *low != 0)) {
            path += static_cast<char>(*high * 16 + *low);
            i += 2;
        } else {
            path += text[i];
        }
    }
    return path;
}

} // namespace Corvantis
