#pragma once

#include "simulation/physics/ShapeData2D.h"

namespace Corvantis::Physics {

// A rectangle of full width and height `size`, centred at the entity's position
// plus `offset`.
class BoxCollider2D final : public ShapeData2D {
public:
    BoxCollider2D() = default;
    BoxCollider2D(const glm::vec2& size, const glm::vec2& offset) : size(size), offset(offset) {}

    // The outline in opaque green, 2 pixels thick.
    void DebugDraw(const glm::vec2& position, const ECS::Transform& transform,
                   const WorldToScreen& toScreen) const override;
    // The four corners turned about the centre by the transform's angle about Z:
    // (-hx, -hy), (hx, -hy), (hx, hy), (-hx, hy) from the centre, z = 0.
    std::vector<glm::vec3> Outline(const ECS::Transform& transform) const override;

    glm::vec2 size{1.0f};
    glm::vec2 offset{0.0f};
};

} // namespace Corvantis::Physics
