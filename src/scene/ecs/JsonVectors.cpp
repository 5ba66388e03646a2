#include "scene/ecs/JsonVectors.h"

#include "app/JsonField.h"

#include <string>

namespace Corvantis::ECS {

namespace {
template <int Size>
glm::vec<Size, float> vectorFromJson(nlohmann::json& data, const char* key)
{
    static constexpr const char* Axes[] = {"x", "y", "z"};
    nlohmann::json& object = data[key];
    glm::vec<Size, float> value;
    for (int axis = 0; axis < Size; ++axis)
        value[axis] = JsonField::Number<float>(object[Axes[axis]], std::string(key) + "/" + Axes[axis]);
    return value;
}
} // namespace

nlohmann::json Vec2ToJson(const glm::vec2& value) { return {{"x", value.x}, {"y", value.y}}; }

nlohmann::json Vec3ToJson(const glm::vec3& value) { return {{"x", value.x}, {"y", value.y}, {"z", value.z}}; }

glm::vec2 Vec2FromJson(nlohmann::json& data, const char* key) { return vectorFromJson<2>(data, key); }

glm::vec3 Vec3FromJson(nlohmann::json& data, const char* key) { return vectorFromJson<3>(data, key); }

} // namespace Corvantis::ECS
