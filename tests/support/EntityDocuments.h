#pragma once

#include <nlohmann/json.hpp>

#include <string>

// Entity documents as entity files hold them, for tests that read entities the way
// the scene reader does (SceneSerializer::LoadEntity).
namespace EntityDocuments {

// A component's record: its registered name, a new UUID and its data.
nlohmann::json Component(const std::string& name, nlohmann::json data);
// The record of a Transform at the origin, unrotated and at scale 1.
nlohmann::json Transform();
// An entity of that name with a new UUID, the given component records in that
// order and no children.
nlohmann::json Entity(const std::string& name, nlohmann::json components);

} // namespace EntityDocuments
