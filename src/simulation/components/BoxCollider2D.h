#pragma once

#include "scene/ecs/Component.h"
#include "scene/ecs/ComponentRegistration.h"

#include <glm/glm.hpp>

namespace Corvantis::ECS {

// A rectangle of full width and height `size` centred at the entity's position plus
// `offset`, handed to the entity's first Rigidbody2D as its collision shape. The
// broad phase boxes the entity by these parameters directly.
class BoxCollider2D : public Component {
public:
    BoxCollider2D();

    // The name and a table with the size ("Scale") and the offset.
    void DrawInspector(Entity* entity) override;
    // Copies size and offset into the body's shape when that shape is a box; a body
    // without a shape, or with a circle, is left alone.
    void Update(Entity* entity) override;
    // Gives the first Rigidbody2D, when there is one, a new box shape and the
    // collider type box. Runs when the entity is read from its file, so a collider
    // added in the editor shapes its body only once the scene is loaded again.
    void OnLoad(Entity* entity) override;
    // "size" and "offset" as {"x", "y"}; both required when read.
    nlohmann::json Serialize(Entity* entity) override;
    using Component::Deserialize;
    void Deserialize(const ComponentData& data, Entity* entity) override;

    glm::vec2 size{1.0f};
    glm::vec2 offset{0.0f};
};

} // namespace Corvantis::ECS

namespace {
[[maybe_unused]] const bool boxCollider2DRegistered =
    Corvantis::ECS::registerComponent<Corvantis::ECS::BoxCollider2D>();
}
