/*
 * The 2D rigid body component: its inspector, its JSON form and the derivation of inertia, inverse
 * mass and inverse inertia from the mass and from the shape a collider component placed in
 * `collider`. OnLoad and each Update both run that derivation, so a change to the mass or to the
 * shape is picked up on the next Update. HasMassProperties can tell whether the derivation has
 * run, because both inverses start at -1, which it never produces.
 */
#include "simulation/components/Rigidbody2D.h"

#include "app/gui/components/InspectorRows.h"
#include "scene/Entity.h"
#include "scene/ecs/JsonVectors.h"
#include "simulation/physics/BoxCollider2D.h"
#include "simulation/physics/CircleCollider2D.h"

#include <imgui.h>

#include <cmath>
#include <string_view>

namespace Corvantis::ECS {

namespace {
// 1 / value for a positive value whose inverse is finite, else 0.
float positiveInverse(float value)
{
    // For example, 2 gives 0.5. An input of 0 gives infinity, which fails isfinite, and an input
    // of -4 fails the sign test, so both give 0. A tiny positive value whose inverse overflows to
    // infinity also gives 0.
    const float inverse = 1.0f / value;
    return value > 0.0f && std::isfinite(inverse) ? inverse : 0.0f;
}

// A derived inverse is always 0 or a finite positive number, so the starting value of -1 and NaN
// both count as not derived.
bool derived(float inverse) { return std::isfinite(inverse) && inverse >= 0.0f; }

// The tags the type is listed under.
constexpr std::string_view Categories[] = {"Physics", "2D"};
} // namespace

Rigidbody2D::Rigidbody2D()
{
    name = "Rigidbody 2D";
    description = "Adds a 2D Rigid Body component\nAllows an entity to be a physical object within the game world and "
                  "to be affected by gravity, elasticity, and other parameters";
    categories = Categories;
}

void Rigidbody2D::DrawInspector(Entity* entity)
{
    using GUI::Components::InspectorAxisRow;
    using GUI::Components::InspectorSliderRow;
    ImGui::TextUnformatted(name.c_str());
    ImGui::Checkbox("Static", &isStatic);
    if (!GUI::Components::BeginInspectorTable())
        return;
    const int index = entity->siblingIndex;
    InspectorAxisRow("Offset", {"##COMX", "##COMY"}, &centreOfMassOffset[0], index);
    InspectorAxisRow("Velocity", {"##VelX", "##VelY"}, &velocity[0], index);
    // Gravity acts along y and points down by default, so its slider reaches below
    // 0 as far as above.
    InspectorSliderRow("Gravity", "##Grav", gravity, -360.0f, 360.0f, index);
    InspectorSliderRow("Mass", "##Mass", mass, 0.0f, 360.0f, index);
    InspectorSliderRow("Elasticity", "##Elast", elasticity, 0.0f, 360.0f, index);
    ImGui::EndTable();
}

void Rigidbody2D::Update(Entity*) { DeriveMassProperties(); }

void Rigidbody2D::OnLoad(Entity*) { DeriveMassProperties(); }

void Rigidbody2D::DeriveMassProperties()
{
    float moment = 0.0f;
    // A static body keeps a moment of 0, so its inertia and both of its inverses come out as 0.
    if (!isStatic) {
        // The type tag and the held shape must agree; otherwise moment stays 0. For example, mass
        // 1 with a 2 by 2 box gives 1/12 * (4 + 4) ≈ 0.667, and mass 1 with a circle of radius 2
        // gives 0.5 * 4 = 2.
        if (const auto* box =
                collider.type == Physics::Collider2D::Box ? collider.As<Physics::BoxCollider2D>() : nullptr)
            moment = mass / 12.0f * (box->size.x * box->size.x + box->size.y * box->size.y);
        else if (const auto* circle =
                     collider.type == Physics::Collider2D::Circle ? collider.As<Physics::CircleCollider2D>() : nullptr)
            moment = mass * 0.5f * circle->radius * circle->radius;
    }
    inertia = moment;
    inverseInertia = positiveInverse(moment);
    // A body with mass 0 gets an inverse mass of 0.
    inverseMass = isStatic ? 0.0f : positiveInverse(mass);
}

bool Rigidbody2D::HasMassProperties() const { return derived(inverseMass) && derived(inverseInertia); }

nlohmann::json Rigidbody2D::Serialize(Entity*)
{
    // The inertia values are not written, and the inverseMass read back is overwritten whenever
    // DeriveMassProperties runs.
    return JsonObject("isStatic", isStatic, "velocity", Vec2ToJson(velocity), "gravity", gravity, "mass", mass,
                      "inverseMass", inverseMass, "elasticity", elasticity);
}

void Rigidbody2D::Deserialize(const ComponentData& data, Entity*)
{
    isStatic = data["isStatic"].Bool();
    velocity = Vec2FromJson(data, "velocity");
    gravity = data["gravity"].Number<float>("gravity");
    mass = data["mass"].Number<float>("mass");
    inverseMass = data["inverseMass"].Number<float>("inverseMass");
    elasticity = data["elasticity"].Number<float>("elasticity");
}

} // namespace Corvantis::ECS
