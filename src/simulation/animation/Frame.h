#pragma once

#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace Corvantis::Animation {

// One frame of an animation sequence: the sprite shown, how long it is shown and
// where. Only sprite, speed and offset are stored; version and type describe the
// record itself.
struct Frame {
    std::int32_t version = 1;
    std::string type = "Corvantis::Animation::Frame";
    std::string sprite;
    float speed = 0.0f;
    glm::vec2 offset{0.0f, 0.0f};

    bool operator==(const Frame&) const = default;
};

// {"offset": [x, y], "speed": speed, "sprite": sprite}.
void to_json(nlohmann::json& document, const Frame& frame);
// Every key is required and offset must hold two numbers; numbers that are not
// finite as floats are refused. Raises the JSON library's errors (or
// std::runtime_error) and leaves frame unchanged then.
void from_json(const nlohmann::json& document, Frame& frame);

} // namespace Corvantis::Animation
