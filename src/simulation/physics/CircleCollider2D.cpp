/*
 * Builds a circle collider's debug outline: Outline places points around the offset centre at the
 * entity's z, and DebugDraw passes them to strokeOutline with a fixed colour and thickness.
 */
#include "simulation/physics/CircleCollider2D.h"

#include <cmath>
#include <numbers>

namespace Corvantis::Physics {

namespace {
constexpr ImU32 OutlineColour = 0xffffff00; // opaque cyan
constexpr float OutlineThickness = 1.5f;
constexpr int OutlinePoints = 32;
} // namespace

void CircleCollider2D::DebugDraw(const glm::vec2&, const ECS::Transform& transform, const WorldToScreen& toScreen) const
{
    strokeOutline(Outline(transform), toScreen, OutlineColour, OutlineThickness);
}

std::vector<glm::vec3> CircleCollider2D::Outline(const ECS::Transform& transform) const
{
    const glm::vec2 centre = glm::vec2(transform.position) + offset;
    std::vector<glm::vec3> points;
    points.reserve(OutlinePoints);
    for (int i = 0; i < OutlinePoints; ++i) {
        // The pi/16 step fits 32 points into one full turn, so it must change together with
        // OutlinePoints; the last point lies at 31pi/16, one step short of the first.
        const float angle = static_cast<float>(i) * std::numbers::pi_v<float> / 16.0f;
        points.emplace_back(centre.x + std::cos(angle) * radius, centre.y + std::sin(angle) * radius,
                            transform.position.z);
    }
    return points;
}

} // namespace Corvantis::Physics
