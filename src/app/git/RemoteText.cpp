#include "app/git/RemoteText.h"

namespace Corvantis::Git {

namespace {

// Where the authority part that starts at `from` ends: at the first "/", "?",
// "#" or white space.
std::size_t authorityEnd(std::string_view text, std::size_t from)
{
    std::size_t end = from;
    while (end < text.size()) {
        const char c = text[end];
        if (c == '/' || c == '?' || c == '#' || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '"' ||
            c == '\'')
            break;
        ++end;
    }
    return end;
}

} // namespace

std::string RemoteText::Clean(std::string_view text, bool keepLines)
{
    std::string clean;
    clean.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F) {
            if (keepLines && (byte == '\n' || byte == '\t'))
                clean += static_cast<char>(byte);
            continue;
        }
        // C1 controls are U+0080 to U+009F, encoded as C2 80 to C2 9F.
        if (byte == 0xC2 && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0x80 && next <= 0x9F) {
                ++i;
                continue;
            }
        }
        clean += static_cast<char>(byte);
    }
    return clean;
}

std::string RemoteText::RedactCredentials(std::string_view text)
{
    std::string redacted;
    redacted.reserve(text.size());
    std::size_t copied = 0;
    std::size_t marker = text.find("://");
    while (marker != std::string_view::npos) {
        const std::size_t authority = marker + 3;
        const std::size_t end = authorityEnd(text, authority);
        // The last "@" of the authority ends the user part (a password may hold "@").
        const std::size_t at = text.substr(authority, end - authority).rfind('@');
        if (at != std::string_view::npos) {
            redacted.append(text.substr(copied, authority - copied));
            redacted += "***";
            copied = authority + at;
        }
        marker = text.find("://", end);
    }
    redacted.append(text.substr(copied));
    return redacted;
}

} // namespace Corvantis::Git
