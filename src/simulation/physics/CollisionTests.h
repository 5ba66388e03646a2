#pragma once

#include "simulation/physics/BoxCollider2D.h"
#include "simulation/physics/CircleCollider2D.h"
#include "simulation/physics/Manifold.h"

#include <memory>

class Entity;

namespace Corvantis::ECS {
class Rigidbody2D;
}

namespace Corvantis::Physics {

// The exact shape tests of the 2D physics. A shape's centre is its entity's
// position (x, y) plus the shape's offset. Values that are not numbers give no
// contact.

// Two boxes, both taken axis-aligned whatever their entities' rotations. A hit
// needs a positive overlap on both axes; the normal lies along the axis of the
// smaller overlap (y when they are equal) and points from the first shape's centre
// towards the second's, each centre being the entity's position plus the shape's
// offset, so a box resting on a collider placed by an offset is pushed out on the
// side it rests on. The contact point is the middle of the overlap; the engine
// turns no box with it (see PhysicsEngine2D::Simulate).
Manifold boxVsBox(const std::shared_ptr<Entity>& first, const ECS::Rigidbody2D& firstBody,
                  const std::shared_ptr<Entity>& second, const ECS::Rigidbody2D& secondBody);
// Touching circles are a hit of depth 0; circles with one centre get the normal
// (1, 0, 0) and the sum of the radii as depth. The contact point lies midway
// between the two surface points along the normal.
Manifold circleVsCircle(const std::shared_ptr<Entity>& first, const ECS::Rigidbody2D& firstBody,
                        const std::shared_ptr<Entity>& second, const ECS::Rigidbody2D& secondBody);
// The circle first, the box second; the box turns with its entity's angle about Z.
// The contact point is the box's point closest to the circle's centre, which is
// the centre itself when it lies inside (then the normal is the box's -x axis).
Manifold circleVsBox(const std::shared_ptr<Entity>& circle, const ECS::Rigidbody2D& circleBody,
                     const std::shared_ptr<Entity>& box, const ECS::Rigidbody2D& boxBody);

// The same tests on shapes already placed, as the engine calls them; the result
// names no entities.
Manifold boxVsBox(const glm::vec2& positionA, const BoxCollider2D& a, const glm::vec2& positionB,
                  const BoxCollider2D& b);
Manifold circleVsCircle(const glm::vec2& positionA, const CircleCollider2D& a, const glm::vec2& positionB,
                        const CircleCollider2D& b);
Manifold circleVsBox(const glm::vec2& circlePosition, const CircleCollider2D& circle, const glm::vec2& boxPosition,
                     float boxAngle, const BoxCollider2D& box);

} // namespace Corvantis::Physics
