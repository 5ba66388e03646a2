#include "simulation/components/CircleCollider2D.h"

#include "app/gui/components/InspectorRows.h"
#include "scene/Entity.h"
#include "scene/ecs/JsonVectors.h"
#include "simulation/components/Rigidbody2D.h"
#include "simulation/physics/CircleCollider2D.h"

#include <imgui.h>

namespace Corvantis::ECS {

CircleCollider2D::CircleCollider2D()
{
    name = "Circle Collider 2D";
    description = "Adds an circular collider shape\nUsed for collision detection as a rectangle centered at "
                  "position + offset";
    categories = {"Physics", "2D", "Collider"};
}

void CircleCollider2D::DrawInspector(Entity* entity)
{
    ImGui::TextUnformatted(name.c_str());
    if (!GUI::Components::BeginInspectorTable())
        return;
    GUI::Components::InspectorSliderRow("Radius", "##Radius", radius, 0.0f, 360.0f, entity->siblingIndex);
    GUI::Components::InspectorAxisRow("Offset", {"##OffX", "##OffY"}, &offset[0], entity->siblingIndex);
    ImGui::EndTable();
}

void CircleCollider2D::Update(Entity* entity)
{
    const auto* body = entity->GetComponent<Rigidbody2D>();
    if (auto* shape = body ? body->collider.As<Physics::CircleCollider2D>() : nullptr) {
        shape->radius = radius;
        shape->offset = offset;
    }
}

void CircleCollider2D::OnLoad(Entity* entity)
{
    if (auto* body = entity->GetComponent<Rigidbody2D>()) {
        body->collider.type = Physics::Collider2D::Circle;
        body->collider.shape = std::make_shared<Physics::CircleCollider2D>(radius, offset);
    }
}

nlohmann::json CircleCollider2D::Serialize(Entity*) { return {{"radius", radius}, {"offset", Vec2ToJson(offset)}}; }

void CircleCollider2D::Deserialize(nlohmann::json data, Entity*)
{
    radius = data["radius"].get<float>();
    offset = Vec2FromJson(data["offset"]);
}

} // namespace Corvantis::ECS
