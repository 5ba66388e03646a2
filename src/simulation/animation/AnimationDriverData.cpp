/*
 * Writes the driver record as a JSON object with the sequences as a name-to-path object, and reads
 * it back into a local record that is assigned only at the end, so any throw leaves the target
 * unchanged.
 */
#include "simulation/animation/AnimationDriverData.h"

#include "app/JsonField.h"

#include <utility>

namespace Corvantis::Animation {

void to_json(nlohmann::json& document, const AnimationDriverData& record)
{
    // sequences starts as an empty object, so a driver with none writes {} rather than null.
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
    read.version = JsonField::Member<std::int32_t>(document, "version");
    document.at("uuid").get_to(read.uuid);
    document.at("name").get_to(read.name);
    const nlohmann::json& sequences = document.at("sequences");
    // Checked because items() would also walk an array, reading ["a.animseq"] as a sequence named
    // "0".
    if (!sequences.is_object())
        throw nlohmann::json::type_error::create(
            302, std::string("type must be object, but is ") + sequences.type_name(), &sequences);
    for (const auto& [name, path] : sequences.items())
        read.sequences[name] = path.get<std::string>();
    document.at("currentSequence").get_to(read.currentSequence);
    record = std::move(read);
}

} // namespace Corvantis::Animation
