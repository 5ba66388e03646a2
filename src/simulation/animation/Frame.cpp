#include "simulation/animation/Frame.h"

#include <cmath>
#include <stdexcept>

namespace Corvantis::Animation {

namespace {

float finiteFloat(const nlohmann::json& value, const char* what)
{
    const float number = value.get<float>();
    if (!std::isfinite(number))
        throw std::runtime_error(std::string(what) + " must be a finite number");
    return number;
}

} // namespace

void to_json(nlohmann::json& document, const Frame& frame)
{
    document = {{"offset", {frame.offset.x, frame.offset.y}}, {"speed", frame.speed}, {"sprite", frame.sprite}};
}

void from_json(const nlohmann::json& document, Frame& frame)
{
    const nlohmann::json& offset = document.at("offset");
    if (!offset.is_array() || offset.size() != 2)
        throw std::runtime_error("\"offset\" must be an array of two numbers");
    Frame read;
    read.offset = {finiteFloat(offset[0], "\"offset\""), finiteFloat(offset[1], "\"offset\"")};
    read.speed = finiteFloat(document.at("speed"), "\"speed\"");
    read.sprite = document.at("sprite").get<std::string>();
    frame = std::move(read);
}

} // namespace Corvantis::Animation
