#pragma once

#include "scene/ecs/Component.h"
#include "scene/ecs/ComponentRegistration.h"

#include <glm/glm.hpp>

namespace Corvantis::ECS {

// A rectangle centred at the entity's position plus the offset. Handing the shape
// to the body is still to come: the collider keeps and stores its parameters.
class BoxCollider2D : public Component {
public:
    BoxCollider2D();

    void DrawInspector(Entity* entity) override;
    void Update(Entity* entity) override;
    void OnLoad(Entity* entity) override;
    nlohmann::json Serialize(Entity* entity) override;
    void Deserialize(nlohmann::json data, Entity* entity) override;

    glm::vec2 size{1.0f};
    glm::vec2 offset{0.0f};
};

} // namespace Corvantis::ECS

namespace {
[[maybe_unused]] const bool boxCollider2DRegistered =
    Corvantis::ECS::registerComponent<Corvantis::ECS::BoxCollider2D>();
}
