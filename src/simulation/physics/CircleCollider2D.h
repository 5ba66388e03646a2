#pragma once

#include "simulation/physics/ShapeData2D.h"

namespace Corvantis::Physics {

// A circle of `radius` centred at the entity's position plus `offset`.
class CircleCollider2D final : public ShapeData2D {
public:
    CircleCollider2D() = default;
    CircleCollider2D(float radius, const glm::vec2& offset) : radius(radius), offset(offset) {}

    // The outline in opaque cyan, 1.5 pixels thick.
    void DebugDraw(const glm::vec2& position, const ECS::Transform& transform,
                   const WorldToScreen& toScreen) const override;
    // 32 points around the centre, the first at angle 0 and then counter-clockwise
    // in steps of pi/16, at the transform's z. The circle does not turn with the
    // entity.
    std::vector<glm::vec3> Outline(const ECS::Transform& transform) const override;

    float radius = 1.0f;
    glm::vec2 offset{0.0f};
};

} // namespace Corvantis::Physics
