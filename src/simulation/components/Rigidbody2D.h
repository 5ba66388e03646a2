#pragma once

#include "scene/ecs/ComponentRegistration.h"
#include "simulation/components/RigidbodyT.h"
#include "simulation/physics/Collider2D.h"

#include <glm/glm.hpp>

namespace Corvantis::ECS {

// Makes an entity a body of the 2D physics: its motion state, its physical
// parameters and the collision shape a collider component gives it. The engine
// moves it while the scene plays; angular velocity is in degrees per second.
class Rigidbody2D : public RigidbodyT<glm::vec2, Physics::Collider2D> {
public:
    Rigidbody2D();

    // The name, a "Static" checkbox and a table with the centre-of-mass offset,
    // velocity, gravity, mass and elasticity.
    void DrawInspector(Entity* entity) override;
    // Derives the inertia and the inverse values (DeriveMassProperties); a body
    // read does so at once, so that it holds the values its first update gives.
    void Update(Entity* entity) override;
    void OnLoad(Entity* entity) override;
    // "isStatic", "velocity", "gravity", "mass", "inverseMass" and "elasticity"; the
    // offset, the angular fields and the shape are not stored. Every key is
    // required when read: a missing one or a value of another JSON type raises the
    // JSON library's type error.
    nlohmann::json Serialize(Entity* entity) override;
    using Component::Deserialize;
    void Deserialize(const ComponentData& data, Entity* entity) override;

    // Inertia from the mass and the shape (a box: mass / 12 * (w^2 + h^2); a circle:
    // mass / 2 * r^2; no shape, or a static body: 0) and the inverse mass and inverse
    // inertia. A static body, and a mass or inertia that is not a positive number
    // with a finite inverse, gets the inverse 0: such a body is never pushed.
    void DeriveMassProperties();
    // Whether the inverse mass and inverse inertia hold derived values (both start
    // at -1 before the first derivation).
    bool HasMassProperties() const;
};

} // namespace Corvantis::ECS

namespace {
[[maybe_unused]] const bool rigidbody2DRegistered = Corvantis::ECS::registerComponent<Corvantis::ECS::Rigidbody2D>();
}
