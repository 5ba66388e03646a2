/*
 * Draws a box collider's outline through the shared outline stroke helper, and computes that
 * outline as the box's four corners turned by the transform's rotation about Z.
 */
#include "simulation/physics/BoxCollider2D.h"

#include <cmath>

namespace Corvantis::Physics {

namespace {
constexpr ImU32 OutlineColour = 0xff00ff00; // opaque green
constexpr float OutlineThickness = 2.0f;
} // namespace

void BoxCollider2D::DebugDraw(const glm::vec2&, const ECS::Transform& transform, const WorldToScreen& toScreen) const
{
    strokeOutline(Outline(transform), toScreen, OutlineColour, OutlineThickness);
}

std::vector<glm::vec3> BoxCollider2D::Outline(const ECS::Transform& transform) const
{
    // Only the x and y of the position are used. The offset is added without rotation, so the box
    // turns about its own centre, not about the entity's position.
    const glm::vec2 centre = glm::vec2(transform.position) + offset;
    const glm::vec2 half = size * 0.5f;
    const float angle = AngleAboutZ(transform.rotation);
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    std::vector<glm::vec3> corners;
    for (const glm::vec2 corner : {glm::vec2(-half.x, -half.y), glm::vec2(half.x, -half.y), glm::vec2(half.x, half.y),
                                   glm::vec2(-half.x, half.y)})
        corners.emplace_back(centre.x + corner.x * c - corner.y * s, centre.y + corner.x * s + corner.y * c, 0.0f);
    return corners;
}

} // namespace Corvantis::Physics
