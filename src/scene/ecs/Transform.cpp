#include "scene/ecs/Transform.h"

#include "app/gui/components/DrawAxisLabel.h"
#include "scene/Entity.h"
#include "scene/ecs/JsonVectors.h"

#include <imgui.h>

#include <string>

namespace Corvantis::ECS {

namespace {
const ImVec4 AxisColours[3] = {{0.95f, 0.54f, 0.65f, 1.0f}, {0.65f, 0.89f, 0.63f, 1.0f}, {0.53f, 0.7f, 0.98f, 1.0f}};
const char* const AxisLabels[3] = {" X ", " Y ", " Z "};
const char* const AxisSuffixes[3] = {"X", "Y", "Z"};

// One inspector row: the label, then a chip and a drag field per axis. The field
// ids carry the entity's sibling index, so two inspected entities never share them.
bool drawVectorRow(const char* label, const char* idPrefix, glm::vec3& value, int siblingIndex)
{
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    ImGui::TextUnformatted(label);
    ImGui::TableSetColumnIndex(1);
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + 5.0f);

    bool changed = false;
    for (int axis = 0; axis < 3; ++axis) {
        if (axis > 0)
            ImGui::SameLine();
        GUI::Components::DrawAxisLabel(AxisLabels[axis], AxisColours[axis], ImVec4(1.0f, 1.0f, 1.0f, 1.0f), 3.0f, 3.0f);
        const std::string id = std::string("##") + idPrefix + AxisSuffixes[axis] + std::to_string(siblingIndex);
        ImGui::SetNextItemWidth(100.0f);
        changed |= ImGui::DragFloat(id.c_str(), &value[axis], 0.1f, 0.0f, 0.0f, "%.3f");
    }
    return changed;
}
} // namespace

Transform::Transform()
{
    name = "Transform";
    removable = false;
    description =
        "Transform Component\nPrimary component for entities. Adds the ability to change the transform of an entity";
    categories = {"General"};
}

void Transform::DrawInspector(Entity* entity)
{
    if (!ImGui::BeginTable("TransformTable", 2, ImGuiTableFlags_BordersInnerV | ImGuiTableFlags_SizingFixedFit))
        return;
    ImGui::TableSetupColumn("Label", ImGuiTableColumnFlags_WidthFixed, 65.0f);
    ImGui::TableSetupColumn("Control");

    glm::vec3 editedPosition = position;
    if (drawVectorRow("Translation", "Pos", editedPosition, entity->siblingIndex))
        entity->SetPosition(editedPosition);
    glm::vec3 angles = entity->GetRotation();
    if (drawVectorRow("Rotation", "Rot", angles, entity->siblingIndex))
        entity->SetRotation(angles);
    glm::vec3 editedScale = scale;
    if (drawVectorRow("Scale", "Sca", editedScale, entity->siblingIndex))
        entity->SetScale(editedScale);

    ImGui::EndTable();
}

void Transform::Update(Entity*) {}

void Transform::OnLoad(Entity* entity) { entity->UpdateTransform(); }

nlohmann::json Transform::Serialize(Entity*)
{
    return {{"pos", Vec3ToJson(position)},
            {"rot", {{"x", rotation.x}, {"y", rotation.y}, {"z", rotation.z}, {"w", rotation.w}}},
            {"scale", Vec3ToJson(scale)}};
}

// Leaves the transform dirty from construction; OnLoad computes the matrix once
// every component of the entity exists.
void Transform::Deserialize(nlohmann::json data, Entity*)
{
    position = Vec3FromJson(data["pos"]);
    auto& rot = data["rot"];
    rotation.x = rot["x"].get<float>();
    rotation.y = rot["y"].get<float>();
    rotation.z = rot["z"].get<float>();
    rotation.w = rot["w"].get<float>();
    scale = Vec3FromJson(data["scale"]);
}

} // namespace Corvantis::ECS
