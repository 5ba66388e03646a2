#pragma once

#include "scene/ecs/Component.h"
#include "scene/ecs/ComponentRegistration.h"

#include <glm/glm.hpp>

namespace Corvantis::ECS {

// A circle centred at the entity's position plus the offset. Handing the shape to
// the body is still to come: the collider keeps and stores its parameters.
class CircleCollider2D : public Component {
public:
    CircleCollider2D();

    void DrawInspector(Entity* entity) override;
    void Update(Entity* entity) override;
    void OnLoad(Entity* entity) override;
    nlohmann::json Serialize(Entity* entity) override;
    void Deserialize(nlohmann::json data, Entity* entity) override;

    float radius = 1.0f;
    glm::vec2 offset{0.0f};
};

} // namespace Corvantis::ECS

namespace {
[[maybe_unused]] const bool circleCollider2DRegistered =
    Corvantis::ECS::registerComponent<Corvantis::ECS::CircleCollider2D>();
}
