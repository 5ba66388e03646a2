#pragma once

namespace Corvantis::Physics {

// An axis-aligned box of the broad phase: minimum x, minimum y, maximum x, maximum y.
struct Aabb2D {
    float minX = 0.0f;
    float minY = 0.0f;
    float maxX = 0.0f;
    float maxY = 0.0f;

    // Inclusive on every side, so boxes that only touch overlap and two equal
    // points overlap. A coordinate that is not a number overlaps nothing.
    bool Overlaps(const Aabb2D& other) const
    {
        return minX <= other.maxX && other.minX <= maxX && minY <= other.maxY && other.minY <= maxY;
    }

    friend bool operator==(const Aabb2D&, const Aabb2D&) = default;
};

} // namespace Corvantis::Physics
