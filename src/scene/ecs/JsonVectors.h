#pragma once

#include "scene/ecs/ComponentData.h"

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace Corvantis::ECS {

// Vectors in component data are objects of "x", "y" (and "z") numbers.
nlohmann::json Vec2ToJson(const glm::vec2& value);
nlohmann::json Vec3ToJson(const glm::vec3& value);

// The vector stored under `key` in the component data. Each member is required:
// a missing one or a non-number raises the JSON library's type error (booleans
// read as 0 or 1), a number beyond a float's range its out-of-range error, each
// naming the member as "key/x". A missing vector reads as null, as its members.
glm::vec2 Vec2FromJson(const ComponentData& data, const char* key);
glm::vec3 Vec3FromJson(const ComponentData& data, const char* key);

} // namespace Corvantis::ECS
