#include "scene/ecs/Transform.h"

#include "app/gui/components/InspectorRows.h"
#include "scene/Entity.h"
#include "scene/ecs/JsonVectors.h"

#include <imgui.h>

#include <string>
#include <string_view>

namespace Corvantis::ECS {

namespace {
// The tags the type is listed under.
constexpr std::string_view Categories[] = {"General"};
} // namespace

Transform::Transform()
{
    name = "Transform";
    removable = false;
    description =
        "Transform Component\nPrimary component for entities. Adds the ability to change the transform of an entity";
    categories = Categories;
}

void Transform::DrawInspector(Entity* entity)
{
    using GUI::Components::InspectorAxisRow;
    if (!GUI::Components::BeginInspectorTable())
        return;

    const int index = entity->siblingIndex;
    glm::vec3 editedPosition = position;
    if (InspectorAxisRow("Translation", {"##PosX", "##PosY", "##PosZ"}, &editedPosition[0], index))
        entity->SetPosition(editedPosition);
    // Adding zero turns the -0 that the quaternion conversion gives for an
    // unrotated axis into 0, so the field does not read "-0.000".
    glm::vec3 angles = entity->GetRotation() + glm::vec3(0.0f);
    if (InspectorAxisRow("Rotation", {"##RotX", "##RotY", "##RotZ"}, &angles[0], index))
        entity->SetRotation(angles);
    glm::vec3 editedScale = scale;
    if (InspectorAxisRow("Scale", {"##ScaX", "##ScaY", "##ScaZ"}, &editedScale[0], index))
        entity->SetScale(editedScale);

    ImGui::EndTable();
}

void Transform::Update(Entity*) {}

void Transform::OnLoad(Entity* entity) { entity->UpdateTransform(); }

nlohmann::json Transform::Serialize(Entity*)
{
    return JsonObject("pos", Vec3ToJson(position), "rot",
                      JsonObject("x", rotation.x, "y", rotation.y, "z", rotation.z, "w", rotation.w), "scale",
                      Vec3ToJson(scale));
}

// Leaves the transform dirty from construction; OnLoad computes the matrix once
// every component of the entity exists.
void Transform::Deserialize(const ComponentData& data, Entity*)
{
    position = Vec3FromJson(data, "pos");
    const ComponentData rot = data["rot"];
    rotation.x = rot["x"].Number<float>("rot/x");
    rotation.y = rot["y"].Number<float>("rot/y");
    rotation.z = rot["z"].Number<float>("rot/z");
    rotation.w = rot["w"].Number<float>("rot/w");
    scale = Vec3FromJson(data, "scale");
}

} // namespace Corvantis::ECS
