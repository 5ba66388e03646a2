#include "simulation/components/BoxCollider2D.h"

#include "scene/ecs/JsonVectors.h"

namespace Corvantis::ECS {

BoxCollider2D::BoxCollider2D()
{
    name = "Box Collider 2D";
    description = "Adds an axis-aligned box collider shape\nUsed for collision detection as a rectangle centered at "
                  "position + offset";
    categories = {"Physics", "2D", "Collider"};
}

void BoxCollider2D::DrawInspector(Entity*) {}

void BoxCollider2D::Update(Entity*) {}

void BoxCollider2D::OnLoad(Entity*) {}

nlohmann::json BoxCollider2D::Serialize(Entity*)
{
    return {{"size", Vec2ToJson(size)}, {"offset", Vec2ToJson(offset)}};
}

void BoxCollider2D::Deserialize(nlohmann::json data, Entity*)
{
    size = Vec2FromJson(data["size"]);
    offset = Vec2FromJson(data["offset"]);
}

} // namespace Corvantis::ECS
