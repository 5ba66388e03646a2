#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace Corvantis {

// A 32-bit integer from a JSON number or boolean, as the JSON library converts
// them (a fraction is cut off), but only in range: a number outside raises
// std::out_of_range naming `what`, a value of any other kind the library's type
// error.
std::int32_t ReadInt32(const nlohmann::json& value, const std::string& what);

// The same for an unsigned 32-bit integer: a negative number is out of range too.
std::uint32_t ReadUInt32(const nlohmann::json& value, const std::string& what);

} // namespace Corvantis
