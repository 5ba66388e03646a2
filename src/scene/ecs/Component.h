#pragma once

#include "scene/ecs/ComponentData.h"

#include <nlohmann/json.hpp>

#include <span>
#include <string>
#include <string_view>
#include <vector>

class Entity;

namespace Corvantis::ECS {

// The shared part of every component type. Constructors only fill fields: every
// type is constructed during static initialisation, when no window, GL context,
// audio device or logger configuration exists yet.
class Component {
public:
    virtual ~Component();

    // The owning entity is passed to every operation and is never null.
    virtual void DrawInspector(Entity* entity) = 0;
    virtual void Update(Entity* entity) = 0;
    // Completes a component read from an entity file, once all its siblings exist.
    virtual void OnLoad(Entity* entity) = 0;
    virtual nlohmann::json Serialize(Entity* entity) = 0;
    // Reads the data Serialize gave, from a file or from a document in memory
    // alike. Derived types bring the overload below in with a using-declaration.
    virtual void Deserialize(const ComponentData& data, Entity* entity) = 0;
    // The same for data held as the JSON library's value.
    void Deserialize(const nlohmann::json& data, Entity* entity) { Deserialize(ComponentData::Of(data), entity); }

    std::string name;
    std::string id;
    bool removable = true;
    bool allowMultiple = false;
    // What the type is for and the category tags it is listed under, shared by
    // every instance: they refer to text that lives as long as the program (string
    // literals, a static array of tags), since entities are made by the ten
    // thousand when a scene loads and a copy each would cost more than reading them.
    std::string_view description;
    std::vector<std::string> dependencies;
    std::span<const std::string_view> categories;
};

} // namespace Corvantis::ECS
