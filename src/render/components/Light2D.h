#pragma once

#include "scene/ecs/Component.h"
#include "scene/ecs/ComponentRegistration.h"

#include <glm/glm.hpp>

namespace Corvantis::ECS {

// A 2D point light at its entity's position. The active scene lists the first
// light of each root entity; the meshes read these fields through that list.
class Light2D : public Component {
public:
    Light2D();

    void DrawInspector(Entity* entity) override;
    // Follows the entity's transform.
    void Update(Entity* entity) override;
    void OnLoad(Entity* entity) override;
    nlohmann::json Serialize(Entity* entity) override;
    void Deserialize(nlohmann::json data, Entity* entity) override;

    glm::vec2 position{0.0f};
    glm::vec3 color{1.0f};
    float intensity = 1.0f;
    float radius = 5.0f;
    float attenuation = 1.0f;
};

} // namespace Corvantis::ECS

namespace {
[[maybe_unused]] const bool light2DRegistered = Corvantis::ECS::registerComponent<Corvantis::ECS::Light2D>();
}
