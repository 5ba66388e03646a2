#include "scene/ecs/JsonVectors.h"

namespace Corvantis::ECS {

nlohmann::json Vec2ToJson(const glm::vec2& value) { return {{"x", value.x}, {"y", value.y}}; }

nlohmann::json Vec3ToJson(const glm::vec3& value) { return {{"x", value.x}, {"y", value.y}, {"z", value.z}}; }

glm::vec2 Vec2FromJson(nlohmann::json& object) { return {object["x"].get<float>(), object["y"].get<float>()}; }

glm::vec3 Vec3FromJson(nlohmann::json& object)
{
    return {object["x"].get<float>(), object["y"].get<float>(), object["z"].get<float>()};
}

} // namespace Corvantis::ECS
