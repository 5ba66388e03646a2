#include "simulation/animation/AnimationDriverData.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>

namespace Corvantis::Animation {

namespace {

// Any number or a boolean, as the library converts them, but only in range.
std::int32_t readInt32(const nlohmann::json& value)
{
    if (value.is_number()) {
        const double number = value.get<double>();
        if (!(number >= std::numeric_limits<std::int32_t>::min() && number <= std::numeric_limits<std::int32_t>::max()))
            throw std::out_of_range("\"version\" is out of range: " + value.dump());
    }
    return value.get<std::int32_t>();
}

} // namespace

void to_json(nlohmann::json& document, const AnimationDriverData& record)
{
    document = {{"type", record.type},
                {"version", record.version},
                {"uuid", record.uuid},
                {"name", record.name},
                {"sequences", nlohmann::json::object()},
                {"currentSequence", record.currentSequence}};
    for (const auto& [name, path] : record.sequences)
        document["sequences"][name] = path;
}

void from_json(const nlohmann::json& document, AnimationDriverData& record)
{
    AnimationDriverData read;
    document.at("type").get_to(read.type);
    read.version = readInt32(document.at("version"));
    document.at("uuid").get_to(read.uuid);
    document.at("name").get_to(read.name);
    const nlohmann::json& sequences = document.at("sequences");
    if (!sequences.is_object())
        throw nlohmann::json::type_error::create(
            302, std::string("type must be object, but is ") + sequences.type_name(), &sequences);
    for (const auto& [name, path] : sequences.items())
        read.sequences[name] = path.get<std::string>();
    document.at("currentSequence").get_to(read.currentSequence);
    record = std::move(read);
}

} // namespace Corvantis::Animation
