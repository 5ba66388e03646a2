#pragma once

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace Corvantis::ECS {

// Vectors in component data are objects of "x", "y" (and "z") numbers.
nlohmann::json Vec2ToJson(const glm::vec2& value);
nlohmann::json Vec3ToJson(const glm::vec3& value);

// Each member is required: a missing one or a non-number raises the JSON library's
// type error (booleans read as 0 or 1). The object is taken by reference because
// a missing member is looked up the library's non-const way, as null.
glm::vec2 Vec2FromJson(nlohmann::json& object);
glm::vec3 Vec3FromJson(nlohmann::json& object);

} // namespace Corvantis::ECS
