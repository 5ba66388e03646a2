#pragma once

#include "scene/ecs/ComponentData.h"

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <utility>

namespace Corvantis::ECS {

namespace JsonObjectDetail {
inline void addMembers(nlohmann::json::object_t&) {}

template <typename Value, typename... Rest>
void addMembers(nlohmann::json::object_t& object, const char* key, Value&& value, Rest&&... rest)
{
    object.emplace(key, std::forward<Value>(value));
    addMembers(object, std::forward<Rest>(rest)...);
}
} // namespace JsonObjectDetail

// An object of the members given as key, value, key, value...: the same object as
// a braced list of pairs gives, with each value moved into its place once. Component
// data is built for every save and every weighing of a scene (SceneSerializer), for
// every entity: the braced list builds and frees a small list for every member.
template <typename... Members>
nlohmann::json JsonObject(Members&&... members)
{
    static_assert(sizeof...(Members) % 2 == 0, "members come as key and value");
    nlohmann::json object(nlohmann::json::value_t::object);
    JsonObjectDetail::addMembers(object.get_ref<nlohmann::json::object_t&>(), std::forward<Members>(members)...);
    return object;
}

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
