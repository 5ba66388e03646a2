/*
 * The editor side of a circle collider: it keeps a radius and an offset, shows them in the
 * inspector, writes them to JSON and reads them back, and passes them to the entity's Rigidbody2D
 * through BodyShape. OnLoad puts a new circle shape and the circle collider type on the body.
 * After that, each Update overwrites that circle with the current radius and offset, so inspector
 * edits reach the physics shape and the body keeps the same shape object.
 */
#include "simulation/components/CircleCollider2D.h"

#include "app/gui/components/InspectorRows.h"
#include "scene/Entity.h"
#include "scene/ecs/JsonVectors.h"
#include "simulation/components/BodyShape.h"
#include "simulation/physics/CircleCollider2D.h"

#include <imgui.h>
#include <string_view>

namespace Corvantis::ECS {

namespace {
// The tags the type is listed under.
constexpr std::string_view Categories[] = {"Physics", "2D", "Collider"};
} // namespace

CircleCollider2D::CircleCollider2D()
{
    name = "Circle Collider 2D";
    description = "Adds an circular collider shape\nUsed for collision detection as a rectangle centered at "
                  "position + offset";
    categories = Categories;
}

void CircleCollider2D::DrawInspector(Entity* entity)
{
    ImGui::TextUnformatted(name.c_str());
    if (!GUI::Components::BeginInspectorTable())
        return;
    // The slider runs from 0 to 360, so the inspector offers no negative radius.
    GUI::Components::InspectorSliderRow("Radius", "##Radius", radius, 0.0f, 360.0f, entity->siblingIndex);
    GUI::Components::InspectorAxisRow("Offset", {"##OffX", "##OffY"}, &offset[0], entity->siblingIndex);
    ImGui::EndTable();
}

void CircleCollider2D::Update(Entity* entity)
{
    // A body whose shape is a box gets a null here and is left unchanged.
    if (auto* shape = BodyShape::Held<Physics::CircleCollider2D>(*entity))
        *shape = Physics::CircleCollider2D(radius, offset);
}

void CircleCollider2D::OnLoad(Entity* entity)
{
    BodyShape::Give(*entity, Physics::Collider2D::Circle, Physics::CircleCollider2D(radius, offset));
}

nlohmann::json CircleCollider2D::Serialize(Entity*)
{
    return JsonObject("radius", radius, "offset", Vec2ToJson(offset));
}

void CircleCollider2D::Deserialize(const ComponentData& data, Entity*)
{
    radius = data["radius"].Number<float>("radius");
    offset = Vec2FromJson(data, "offset");
}

} // namespace Corvantis::ECS
