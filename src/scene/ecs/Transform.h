#pragma once

#include "scene/ecs/Component.h"
#include "scene/ecs/ComponentRegistration.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Corvantis::ECS {

// Places an entity. The entity computes the model matrix (Entity::UpdateTransform)
// and offers the accessors everyone else uses.
class Transform : public Component {
public:
    Transform();

    void DrawInspector(Entity* entity) override;
    void Update(Entity* entity) override;
    void OnLoad(Entity* entity) override;
    nlohmann::json Serialize(Entity* entity) override;
    using Component::Deserialize;
    void Deserialize(const ComponentData& data, Entity* entity) override;

    glm::vec3 position{0.0f};
    // All four zero, not the identity: its matrix is still the identity and its
    // angles are zero, and files store it that way until a rotation is set.
    glm::quat rotation{0.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    glm::mat4 model{1.0f};
    bool dirty = true;
};

} // namespace Corvantis::ECS

namespace {
[[maybe_unused]] const bool transformRegistered = Corvantis::ECS::registerComponent<Corvantis::ECS::Transform>();
}
