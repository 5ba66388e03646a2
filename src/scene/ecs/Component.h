#pragma once

#include "scene/ecs/ComponentData.h"

#include <nlohmann/json.hpp>

#include <string>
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
    std::string description;
    std::vector<std::string> dependencies;
    std::vector<std::string> categories;
};

} // namespace Corvantis::ECS
