#pragma once

#include "scene/ecs/Component.h"
#include "scene/ecs/ComponentRegistration.h"

#include <glm/glm.hpp>

namespace Corvantis::ECS {

// A circle of `radius` centred at the entity's position plus `offset`, handed to
// the entity's first Rigidbody2D as its collision shape. The broad phase boxes the
// entity by these parameters directly.
class CircleCollider2D : public Component {
public:
    CircleCollider2D();

    // The name and a table with the radius and the offset.
    void DrawInspector(Entity* entity) override;
    // Copies radius and offset into the body's shape when that shape is a circle; a
    // body without a shape, or with a box, is left alone.
    void Update(Entity* entity) override;
    // Gives the first Rigidbody2D, when there is one, a new circle shape and the
    // collider type circle. Runs when the entity is read from its file, so a
    // collider added in the editor shapes its body only once the scene is loaded
    // again.
    void OnLoad(Entity* entity) override;
    // "radius" and "offset" as {"x", "y"}; both required when read.
    nlohmann::json Serialize(Entity* entity) override;
    using Component::Deserialize;
    void Deserialize(const ComponentData& data, Entity* entity) override;

    float radius = 1.0f;
    glm::vec2 offset{0.0f};
};

} // namespace Corvantis::ECS

namespace {
[[maybe_unused]] const bool circleCollider2DRegistered =
    Corvantis::ECS::registerComponent<Corvantis::ECS::CircleCollider2D>();
}
