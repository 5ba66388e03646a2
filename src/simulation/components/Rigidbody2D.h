#pragma once

#include "scene/ecs/ComponentRegistration.h"
#include "simulation/components/RigidbodyT.h"
#include "simulation/physics/Collider2D.h"

#include <glm/glm.hpp>

namespace Corvantis::ECS {

// Makes an entity a body of the 2D physics. The simulation is still to come: the
// body keeps and stores its parameters.
class Rigidbody2D : public RigidbodyT<glm::vec2, Physics::Collider2D> {
public:
    Rigidbody2D();

    void DrawInspector(Entity* entity) override;
    void Update(Entity* entity) override;
    void OnLoad(Entity* entity) override;
    nlohmann::json Serialize(Entity* entity) override;
    void Deserialize(nlohmann::json data, Entity* entity) override;
};

} // namespace Corvantis::ECS

namespace {
[[maybe_unused]] const bool rigidbody2DRegistered = Corvantis::ECS::registerComponent<Corvantis::ECS::Rigidbody2D>();
}
