#include "simulation/components/CircleCollider2D.h"

#include "scene/ecs/JsonVectors.h"

namespace Corvantis::ECS {

CircleCollider2D::CircleCollider2D()
{
    name = "Circle Collider 2D";
    description = "Adds an circular collider shape\nUsed for collision detection as a rectangle centered at "
                  "position + offset";
    categories = {"Physics", "2D", "Collider"};
}

void CircleCollider2D::DrawInspector(Entity*) {}

void CircleCollider2D::Update(Entity*) {}

void CircleCollider2D::OnLoad(Entity*) {}

nlohmann::json CircleCollider2D::Serialize(Entity*) { return {{"radius", radius}, {"offset", Vec2ToJson(offset)}}; }

void CircleCollider2D::Deserialize(nlohmann::json data, Entity*)
{
    radius = data["radius"].get<float>();
    offset = Vec2FromJson(data["offset"]);
}

} // namespace Corvantis::ECS
