#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace Corvantis::Material {

// The strict readers of material files: each takes a required member of an
// object and raises the JSON library's errors for a missing key (out of range,
// naming it) or an unusable value (type error, or out of range for a number
// too large for its field).
class MaterialJson {
public:
    // Any number, a fraction cut off; with acceptBool also true and false as 1 and 0.
    static int Integer(const nlohmann::json& object, const char* key, bool acceptBool);
    // Any number or boolean, finite as a float.
    static float Float(const nlohmann::json& object, const char* key);
    static std::string Text(const nlohmann::json& object, const char* key);
};

} // namespace Corvantis::Material
