/*
 * Writes vectors as objects of x, y and z numbers and reads them back through ComponentData,
 * naming each member in errors.
 */
#include "scene/ecs/JsonVectors.h"

#include <string>

namespace Corvantis::ECS {

namespace {
template <int Size>
glm::vec<Size, float> vectorFromJson(const ComponentData& data, const char* key)
{
    static constexpr const char* Axes[] = {"x", "y", "z"};
    // A missing vector gives the null view, whose members also read as null and then fail in
    // Number.
    const ComponentData object = data[key];
    // "key/x", its last letter changed for each axis.
    std::string path = std::string(key) + "/x";
    glm::vec<Size, float> value;
    for (int axis = 0; axis < Size; ++axis) {
        // For Size 3 and key "pos", the path reads pos/x, pos/y, then pos/z as each axis is read.
        path.back() = *Axes[axis];
        value[axis] = object[Axes[axis]].Number<float>(path);
    }
    return value;
}
} // namespace

nlohmann::json Vec2ToJson(const glm::vec2& value) { return JsonObject("x", value.x, "y", value.y); }

nlohmann::json Vec3ToJson(const glm::vec3& value) { return JsonObject("x", value.x, "y", value.y, "z", value.z); }

glm::vec2 Vec2FromJson(const ComponentData& data, const char* key) { return vectorFromJson<2>(data, key); }

glm::vec3 Vec3FromJson(const ComponentData& data, const char* key) { return vectorFromJson<3>(data, key); }

} // namespace Corvantis::ECS
