#pragma once

#include <string>
#include <string_view>

namespace Corvantis::GUI {

// The UTF-8 text of a character reference such as "&amp;", "&#169;" or "&#x2192;".
// Numeric references to no valid character give U+FFFD; names this table does not
// know stay as written.
std::string DecodeMarkdownEntity(std::string_view entity);

} // namespace Corvantis::GUI
