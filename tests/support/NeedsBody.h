#pragma once

#include "scene/ecs/Component.h"
#include "scene/ecs/ComponentRegistry.h"

// A component type that depends on the rigid body, for the registry's dependency
// rules. Not registered before start-up (other tests count the registry's
// types): Register adds it to the registry of the running test.
class NeedsBody : public Corvantis::ECS::Component {
public:
    static constexpr const char* Name = "Needs Body";
    static constexpr const char* Description = "Holds on to a body";
    static constexpr std::string_view Categories[] = {"Testing"};

    NeedsBody()
    {
        name = Name;
        description = Description;
        dependencies = {"Rigidbody 2D"};
        categories = Categories;
    }

    static void Register()
    {
        const NeedsBody type;
        Corvantis::ECS::ComponentRegistry::Get().Register<NeedsBody>(type.name, std::string(type.description),
                                                                     type.dependencies,
                                                                     {type.categories.begin(), type.categories.end()});
        Corvantis::ECS::ComponentRegistry::Get().BuildCategoryIndex();
    }

    void DrawInspector(Entity*) override {}
    void Update(Entity*) override {}
    void OnLoad(Entity*) override {}
    nlohmann::json Serialize(Entity*) override { return {}; }
    void Deserialize(const Corvantis::ECS::ComponentData&, Entity*) override {}
};
