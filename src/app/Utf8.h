#pragma once

#include <cstddef>
#include <string_view>

namespace Corvantis::Utf8 {

// The longest start of the text of at most maxBytes bytes that ends on a
// character boundary, so a cut never leaves half a character behind.
std::string_view Cut(std::string_view text, std::size_t maxBytes);

} // namespace Corvantis::Utf8
