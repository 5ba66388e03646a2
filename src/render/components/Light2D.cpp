/*
 * Implements the 2D point light component. The light follows its entity's world position on each
 * update and on load, and draws the shared icon there when a GL context is current. It edits
 * colour and three clamped ranges in the inspector, saves and reads its fields as component data,
 * and draws radius circles as an editor overlay. Update, OnLoad and DrawGizmo all use
 * worldPosition, so they agree on where a child entity stands.
 */
#include "render/components/Light2D.h"

#include "app/Application.h"
#include "app/gui/components/FormTable.h"
#include "render/components/LightIcon.h"
#include "scene/Entity.h"
#include "scene/ecs/JsonVectors.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace Corvantis::ECS {

namespace {
using GUI::Components::CustomControl;
using GUI::Components::FormEntry;

// The entity's position in the world: a child's is placed by its parent.
glm::vec2 worldPosition(const Entity& entity)
{
    const glm::vec3 local = entity.GetPosition();
    // Only the parent's Transform model matrix is applied; a parent that is gone or has no
    // Transform leaves the local position as the world one.
    if (const auto parent = entity.GetParent().lock()) {
        if (const Transform* placed = parent->GetComponent<Transform>())
            return glm::vec2(placed->model * glm::vec4(local, 1.0f));
    }
    return glm::vec2(local);
}

// A drag row over [0, max]; a typed value outside is brought back into the range,
// and one that is not a number leaves the field as it was.
FormEntry rangeRow(const char* label, float& field, float& edited, float max)
{
    // The edited copy starts at the field's value on each draw. The callback captures field and
    // edited by reference, so the row must be drawn while both still live, as DrawInspector does
    // with its locals.
    edited = field;
    FormEntry row(label, &edited);
    row.SetRange(0.0f, max).SetOnChange([&field, &edited, max] {
        // A NaN leaves the field unchanged; other values are clamped, so 600 typed for Intensity
        // stores 512.
        if (!std::isnan(edited))
            field = std::clamp(edited, 0.0f, max);
    });
    row.speed = 0.1f;
    row.format = "%.3f";
    return row;
}

float screenLength(const Graphics::WorldToScreen& toScreen, float length)
{
    // Measures along world x from the origin, so the length follows the mapping's scale: at 20
    // pixels per world unit, radius 5 gives 100 pixels.
    const ImVec2 origin = toScreen(glm::vec3(0.0f));
    const ImVec2 end = toScreen(glm::vec3(length, 0.0f, 0.0f));
    return std::hypot(end.x - origin.x, end.y - origin.y);
}

// The tags the type is listed under.
constexpr std::string_view Categories[] = {"Lighting"};
} // namespace

Light2D::Light2D()
{
    name = "Light2D";
    description = "Adds a 2D light to the entity\nUses the Transform's position and scale, and will affect the "
                  "appearance of nearby entities. CURRENTLY ONLY A POINT LIGHT";
    categories = Categories;
}

void Light2D::DrawInspector(Entity*)
{
    ImGui::TextUnformatted(name.c_str());
    CustomControl colourEdit = [this] { ImGui::ColorEdit3("##Color", &color.x, 0); };
    float editedIntensity = 0.0f, editedRadius = 0.0f, editedAttenuation = 0.0f;
    GUI::Components::FormTable form;
    form.Add(FormEntry("Color", &colourEdit));
    form.Add(rangeRow("Intensity", intensity, editedIntensity, MaxIntensity));
    form.Add(rangeRow("Radius", radius, editedRadius, MaxRadius));
    form.Add(rangeRow("Attenuation", attenuation, editedAttenuation, MaxAttenuation));
    form.Draw();
}

void Light2D::Update(Entity* entity)
{
    position = worldPosition(*entity);
    // Entities are updated outside drawing too (a new entity's first update).
    if (glfwGetCurrentContext() == nullptr)
        return;
    // Uses the application's camera, not a viewport mapping, for the icon's matrices.
    const Camera& camera = Application::Get().GetCamera();
    Graphics::LightIcon::Draw(glm::vec3(position, 0.0f), camera.GetViewMatrix(), camera.GetProjectionMatrix());
}

// An entity without a transform is never updated: its light keeps the place read.
void Light2D::OnLoad(Entity* entity)
{
    if (entity->GetComponent<Transform>() != nullptr)
        position = worldPosition(*entity);
}

nlohmann::json Light2D::Serialize(Entity*)
{
    return JsonObject("attenuation", attenuation, "color", JsonObject("r", color.r, "g", color.g, "b", color.b),
                      "intensity", intensity, "pos", Vec2ToJson(position), "radius", radius);
}

void Light2D::Deserialize(const ComponentData& data, Entity*)
{
    const float readAttenuation = data["attenuation"].Number<float>("attenuation");
    const ComponentData colour = data["color"];
    const glm::vec3 readColour(colour["r"].Number<float>("color/r"), colour["g"].Number<float>("color/g"),
                               colour["b"].Number<float>("color/b"));
    const float readIntensity = data["intensity"].Number<float>("intensity");
    const glm::vec2 readPosition = Vec2FromJson(data, "pos");
    const float readRadius = data["radius"].Number<float>("radius");
    // Keep every read above these assignments, so that a failing key cannot leave the light half
    // updated.
    attenuation = readAttenuation;
    color = readColour;
    intensity = readIntensity;
    position = readPosition;
    radius = readRadius;
}

void Light2D::DrawGizmo(Entity* entity, const Graphics::WorldToScreen& toScreen) const
{
    if (entity == nullptr || entity->GetComponent<Transform>() == nullptr)
        return;
    // Uses the entity's current world position rather than the stored position field, so the
    // circles follow the entity before its next Update.
    const ImVec2 centre = toScreen(glm::vec3(worldPosition(*entity), 0.0f));
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    // GetColorU32 scales the alpha by the style's.
    drawList->AddCircle(centre, screenLength(toScreen, radius), ImGui::GetColorU32(ImVec4(1.0f, 1.0f, 0.0f, 1.0f)), 32,
                        2.0f);
    // The outer radius is radius plus attenuation, for example 5 + 1 = 6 world units, mapped the
    // same way as the inner circle.
    drawList->AddCircle(centre, screenLength(toScreen, radius + attenuation),
                        ImGui::GetColorU32(ImVec4(1.0f, 0.0f, 1.0f, 128.0f / 255.0f)), 32, 1.0f);
}

} // namespace Corvantis::ECS
