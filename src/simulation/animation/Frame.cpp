/*
 * Converts a frame to and from its three-key JSON form; version and type are neither written nor
 * read, so a frame read back keeps their defaults.
 */
#include "simulation/animation/Frame.h"

#include "app/JsonField.h"

#include <stdexcept>

namespace Corvantis::Animation {

void to_json(nlohmann::json& document, const Frame& frame)
{
    document = {{"offset", {frame.offset.x, frame.offset.y}}, {"speed", frame.speed}, {"sprite", frame.sprite}};
}

void from_json(const nlohmann::json& document, Frame& frame)
{
    const nlohmann::json& offset = document.at("offset");
    // The shape is checked before indexing: [1, 2, 3] or {"x": 1} is refused here.
    if (!offset.is_array() || offset.size() != 2)
        throw std::runtime_error("\"offset\" must be an array of two numbers");
    Frame read;
    // A number beyond a float is refused before it is converted, naming the key.
    read.offset = {JsonField::Number<float>(offset[0], "offset/0"), JsonField::Number<float>(offset[1], "offset/1")};
    read.speed = JsonField::Member<float>(document, "speed");
    read.sprite = document.at("sprite").get<std::string>();
    frame = std::move(read);
}

} // namespace Corvantis::Animation
