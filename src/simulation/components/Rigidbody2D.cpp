#include "simulation/components/Rigidbody2D.h"

#include "scene/ecs/JsonVectors.h"

namespace Corvantis::ECS {

Rigidbody2D::Rigidbody2D()
{
    name = "Rigidbody 2D";
    description = "Adds a 2D Rigid Body component\nAllows an entity to be a physical object within the game world and "
                  "to be affected by gravity, elasticity, and other parameters";
    categories = {"Physics", "2D"};
}

void Rigidbody2D::DrawInspector(Entity*) {}

void Rigidbody2D::Update(Entity*) {}

void Rigidbody2D::OnLoad(Entity*) {}

nlohmann::json Rigidbody2D::Serialize(Entity*)
{
    return {{"isStatic", isStatic}, {"velocity", Vec2ToJson(velocity)}, {"gravity", gravity},
            {"mass", mass},         {"inverseMass", inverseMass},       {"elasticity", elasticity}};
}

void Rigidbody2D::Deserialize(nlohmann::json data, Entity*)
{
    isStatic = data["isStatic"].get<bool>();
    velocity = Vec2FromJson(data["velocity"]);
    gravity = data["gravity"].get<float>();
    mass = data["mass"].get<float>();
    inverseMass = data["inverseMass"].get<float>();
    elasticity = data["elasticity"].get<float>();
}

} // namespace Corvantis::ECS
