#include "app/config/JsonInteger.h"

#include <limits>
#include <stdexcept>

namespace Corvantis {

std::int32_t ReadInt32(const nlohmann::json& value, const std::string& what)
{
    if (value.is_number()) {
        const double number = value.get<double>();
        if (!(number > std::numeric_limits<std::int32_t>::min() - 1.0 &&
              number < std::numeric_limits<std::int32_t>::max() + 1.0))
            throw std::out_of_range(what + " is out of range: " + value.dump());
    }
    return value.get<std::int32_t>();
}

std::uint32_t ReadUInt32(const nlohmann::json& value, const std::string& what)
{
    if (value.is_number()) {
        const double number = value.get<double>();
        if (!(number > -1.0 && number < std::numeric_limits<std::uint32_t>::max() + 1.0))
            throw std::out_of_range(what + " is out of range: " + value.dump());
    }
    return value.get<std::uint32_t>();
}

} // namespace Corvantis
