#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <string>

namespace Corvantis::Animation {

// The stored part of an animation driver: its identity and its sequences by
// name, each with the path text of its ".animseq" file (relative to the project
// folder when the file lies inside it). Kept sorted by name, so sequences are
// listed in one order everywhere.
struct AnimationDriverData {
    std::string type = "Corvantis::Animation::Driver";
    std::int32_t version = 1;
    std::string uuid;
    std::string name;
    std::map<std::string, std::string> sequences;
    // A key of sequences, or empty.
    std::string currentSequence;

    bool operator==(const AnimationDriverData&) const = default;
};

void to_json(nlohmann::json& document, const AnimationDriverData& record);
// Every key is required ("version" may be any number or a boolean); a missing
// key or a value of the wrong kind raises the JSON library's error before the
// record is changed.
void from_json(const nlohmann::json& document, AnimationDriverData& record);

} // namespace Corvantis::Animation
