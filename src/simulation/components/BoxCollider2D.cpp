/*
 * The editor side of a box collider: it keeps a size and an offset, shows them in the inspector,
 * writes them to JSON and reads them back, and passes them to the entity's Rigidbody2D through
 * BodyShape. OnLoad puts a new box shape and the box collider type on the body. After that, each
 * Update overwrites that box with the current size and offset, so values edited in the inspector
 * reach the physics shape without the shape object being replaced.
 */
#include "simulation/components/BoxCollider2D.h"

#include "app/gui/components/InspectorRows.h"
#include "scene/Entity.h"
#include "scene/ecs/JsonVectors.h"
#include "simulation/components/BodyShape.h"
#include "simulation/physics/BoxCollider2D.h"

#include <imgui.h>
#include <string_view>

namespace Corvantis::ECS {

namespace {
// The tags the type is listed under.
constexpr std::string_view Categories[] = {"Physics", "2D", "Collider"};
} // namespace

BoxCollider2D::BoxCollider2D()
{
    name = "Box Collider 2D";
    description = "Adds an axis-aligned box collider shape\nUsed for collision detection as a rectangle centered at "
                  "position + offset";
    categories = Categories;
}

void BoxCollider2D::DrawInspector(Entity* entity)
{
    using GUI::Components::InspectorAxisRow;
    ImGui::TextUnformatted(name.c_str());
    // Rows and EndTable belong only to a table that began, so nothing more is drawn when it did
    // not.
    if (!GUI::Components::BeginInspectorTable())
        return;
    InspectorAxisRow("Scale", {"##ScalX", "##ScalT"}, &size[0], entity->siblingIndex);
    InspectorAxisRow("Offset", {"##OffX", "##OffY"}, &offset[0], entity->siblingIndex);
    ImGui::EndTable();
}

void BoxCollider2D::Update(Entity* entity)
{
    // The body's existing box is assigned in place, so the body keeps the same shape object.
    if (auto* shape = BodyShape::Held<Physics::BoxCollider2D>(*entity))
        *shape = Physics::BoxCollider2D(size, offset);
}

void BoxCollider2D::OnLoad(Entity* entity)
{
    BodyShape::Give(*entity, Physics::Collider2D::Box, Physics::BoxCollider2D(size, offset));
}

nlohmann::json BoxCollider2D::Serialize(Entity*)
{
    return JsonObject("size", Vec2ToJson(size), "offset", Vec2ToJson(offset));
}

void BoxCollider2D::Deserialize(const ComponentData& data, Entity*)
{
    size = Vec2FromJson(data, "size");
    offset = Vec2FromJson(data, "offset");
}

} // namespace Corvantis::ECS
