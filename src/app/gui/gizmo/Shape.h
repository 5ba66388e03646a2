#pragma once

#include "app/gui/gizmo/Handle.h"

#include <glm/glm.hpp>

#include <vector>

namespace Corvantis::GUI::Gizmo {

// One grip of the gizmo as it lies on screen, in GUI screen pixels: what the
// painter draws and what the pointer is tested against.
struct Shape {
    enum class Kind {
        // From points[0] out to points[1]; the handle's family decides the tip.
        Segment,
        // A filled convex polygon.
        Quad,
        // A closed ring through the points.
        Loop,
        // A round or square grip of `radius` pixels around points[0].
        Disc,
    };

    // How far a point lies from the shape in pixels: 0 on or inside it.
    float DistanceTo(const glm::vec2& point) const;

    Handle handle = Handle::None;
    Kind kind = Kind::Segment;
    std::vector<glm::vec2> points;
    float radius = 0.0f;
};

} // namespace Corvantis::GUI::Gizmo
