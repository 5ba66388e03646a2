/*
 * Measures how far a screen point lies from a gizmo shape, for testing the pointer against the
 * shapes. DistanceTo picks a helper by kind. distanceToSegment projects the point onto one
 * segment, distanceToLoop takes the minimum over all edges of a closed ring, and insideConvex
 * checks which side of each edge the point falls on. Invalid shapes return float max, so they
 * never come out nearest.
 */
#include "app/gui/gizmo/Shape.h"

#include <algorithm>
#include <limits>

namespace Corvantis::GUI::Gizmo {

namespace {
float distanceToSegment(const glm::vec2& point, const glm::vec2& a, const glm::vec2& b)
{
    const glm::vec2 along = b - a;
    const float lengthSquared = glm::dot(along, along);
    // t is the projection clamped to 0..1, which keeps the nearest point on the segment. A
    // zero-length segment uses t = 0, the distance to a. Example: a (0,0), b (10,0), point (15,3)
    // gives t = 1.5, clamped to 1, so the distance is √34 ≈ 5.83.
    const float t = lengthSquared > 0.0f ? std::clamp(glm::dot(point - a, along) / lengthSquared, 0.0f, 1.0f) : 0.0f;
    return glm::length(point - (a + along * t));
}

float distanceToLoop(const glm::vec2& point, const std::vector<glm::vec2>& points)
{
    float nearest = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < points.size(); ++i)
        nearest = std::min(nearest, distanceToSegment(point, points[i], points[(i + 1) % points.size()]));
    return nearest;
}

float cross(const glm::vec2& a, const glm::vec2& b) { return a.x * b.y - a.y * b.x; }

// Inside when the point lies on the same side of every edge, whichever way the
// polygon winds.
bool insideConvex(const glm::vec2& point, const std::vector<glm::vec2>& points)
{
    bool anyLeft = false;
    bool anyRight = false;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const glm::vec2& a = points[i];
        const glm::vec2& b = points[(i + 1) % points.size()];
        // The sign of the cross product gives the side of edge a→b. Zero, meaning on the edge's
        // line, counts as neither side, so points on an edge are inside.
        const float side = cross(b - a, point - a);
        anyLeft = anyLeft || side > 0.0f;
        anyRight = anyRight || side < 0.0f;
    }
    return !(anyLeft && anyRight);
}
} // namespace

float Shape::DistanceTo(const glm::vec2& point) const
{
    // An empty shape is never nearest.
    if (points.empty())
        return std::numeric_limits<float>::max();
    switch (kind) {
    case Kind::Segment:
        // A segment with fewer than two points cannot be measured.
        return points.size() < 2 ? std::numeric_limits<float>::max() : distanceToSegment(point, points[0], points[1]);
    case Kind::Quad: return insideConvex(point, points) ? 0.0f : distanceToLoop(point, points);
    case Kind::Loop: return distanceToLoop(point, points);
    // Distance to the centre minus the radius, floored at 0. Example: radius 5 and a point 8 px
    // from the centre give 3.
    case Kind::Disc: return std::max(0.0f, glm::length(point - points[0]) - radius);
    }
    // Reached only for a kind value outside the enum.
    return std::numeric_limits<float>::max();
}

} // namespace Corvantis::GUI::Gizmo
