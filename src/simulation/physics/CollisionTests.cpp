/*
 * Decides whether two placed 2D shapes overlap and, on a hit, fills a Manifold with normal, depth
 * and contact point. Each of the three exact tests has two forms: one on positions and shapes, and
 * one on entities and bodies that goes through onBodies, which takes the shapes from the
 * colliders, reads the entity positions and names the entities on a hit. The box test ignores
 * rotation; only circleVsBox takes an angle, read from the box entity's Transform.
 */
#include "simulation/physics/CollisionTests.h"

#include "scene/Entity.h"
#include "simulation/components/Rigidbody2D.h"

#include <algorithm>
#include <cmath>

namespace Corvantis::Physics {

namespace {

glm::vec2 positionOf(const Entity& entity) { return glm::vec2(entity.GetPosition()); }

// A placed-shape test run on two entities' bodies: no contact unless both hold the
// shapes it takes.
template <typename ShapeA, typename ShapeB, typename Test>
Manifold onBodies(const std::shared_ptr<Entity>& first, const ECS::Rigidbody2D& firstBody,
                  const std::shared_ptr<Entity>& second, const ECS::Rigidbody2D& secondBody, Test test)
{
    // If either body holds another shape kind or no shape, the result is the empty, no-hit
    // Manifold.
    const auto* a = firstBody.collider.As<ShapeA>();
    const auto* b = secondBody.collider.As<ShapeB>();
    if (a == nullptr || b == nullptr)
        return {};
    Manifold contact = test(positionOf(*first), *a, positionOf(*second), *b);
    // Entities are set only on a hit, so a miss stays fully empty, as Manifold requires.
    if (contact.hit) {
        contact.first = first;
        contact.second = second;
    }
    return contact;
}

} // namespace

Manifold boxVsBox(const glm::vec2& positionA, const BoxCollider2D& a, const glm::vec2& positionB,
                  const BoxCollider2D& b)
{
    const glm::vec2 centreA = positionA + a.offset;
    const glm::vec2 centreB = positionB + b.offset;
    const glm::vec2 halfA = a.size * 0.5f;
    const glm::vec2 halfB = b.size * 0.5f;

    const float minRight = std::min(centreA.x + halfA.x, centreB.x + halfB.x);
    const float maxLeft = std::max(centreA.x - halfA.x, centreB.x - halfB.x);
    const float overlapX = minRight - maxLeft;
    // The negated comparison makes a NaN overlap fail too; zero overlap, where the boxes only
    // touch, is no hit.
    if (!(overlapX > 0.0f))
        return {};
    const float minTop = std::min(centreA.y + halfA.y, centreB.y + halfB.y);
    const float maxBottom = std::max(centreA.y - halfA.y, centreB.y - halfB.y);
    const float overlapY = minTop - maxBottom;
    if (!(overlapY > 0.0f))
        return {};

    Manifold contact;
    contact.hit = true;
    // Example: A at (0,0) and B at (1.5,0.5), both 2 by 2, overlap 0.5 in x and 1.5 in y, so the
    // depth is 0.5 along +x and the contact point is (0.75, 0.25).
    if (overlapX < overlapY) {
        contact.depth = overlapX;
        contact.normal = glm::vec3(centreB.x > centreA.x ? 1.0f : -1.0f, 0.0f, 0.0f);
    } else {
        contact.depth = overlapY;
        contact.normal = glm::vec3(0.0f, centreB.y > centreA.y ? 1.0f : -1.0f, 0.0f);
    }
    contact.contactPoint = glm::vec2((minRight + maxLeft) / 2.0f, (minTop + maxBottom) / 2.0f);
    return contact;
}

Manifold circleVsCircle(const glm::vec2& positionA, const CircleCollider2D& a, const glm::vec2& positionB,
                        const CircleCollider2D& b)
{
    const glm::vec2 centreA = positionA + a.offset;
    const glm::vec2 centreB = positionB + b.offset;
    const float radii = a.radius + b.radius;
    const glm::vec2 between = centreB - centreA;
    const float distanceSquared = glm::dot(between, between);
    // The squared comparison avoids a root on misses; <= makes touching a hit, and NaN fails.
    if (!(distanceSquared <= radii * radii))
        return {};

    Manifold contact;
    contact.hit = true;
    const float distance = std::sqrt(distanceSquared);
    if (distance == 0.0f) {
        contact.normal = glm::vec3(1.0f, 0.0f, 0.0f);
        contact.depth = radii;
    } else {
        contact.normal = glm::vec3(between / distance, 0.0f);
        contact.depth = radii - distance;
    }
    const glm::vec2 normal(contact.normal);
    // Example: unit circles at (0,0) and (1.5,0) give depth 0.5, normal (1,0) and contact point
    // (0.75,0).
    contact.contactPoint = ((centreA + normal * a.radius) + (centreB - normal * b.radius)) / 2.0f;
    return contact;
}

Manifold circleVsBox(const glm::vec2& circlePosition, const CircleCollider2D& circle, const glm::vec2& boxPosition,
                     float boxAngle, const BoxCollider2D& box)
{
    const glm::vec2 centreA = circlePosition + circle.offset;
    const glm::vec2 centreB = boxPosition + box.offset;
    const glm::vec2 half = box.size * 0.5f;
    const float c = std::cos(boxAngle);
    const float s = std::sin(boxAngle);

    // The circle's centre in the box's own frame, and the box's closest point to it.
    const glm::vec2 d = centreA - centreB;
    // Rotates the offset by -boxAngle so the box becomes axis-aligned about the origin.
    const glm::vec2 local(c * d.x + s * d.y, -s * d.x + c * d.y);
    const glm::vec2 clamped(std::min(half.x, std::max(-half.x, local.x)), std::min(half.y, std::max(-half.y, local.y)));
    const glm::vec2 diff = local - clamped;
    const float distanceSquared = glm::dot(diff, diff);
    if (!(distanceSquared <= circle.radius * circle.radius))
        return {};

    Manifold contact;
    contact.hit = true;
    const float distance = std::sqrt(distanceSquared);
    // diff runs from the closest point to the circle's centre, so its negation points from the
    // circle into the box; a centre inside the box makes diff zero, and the local -x axis is used
    // instead.
    const glm::vec2 localNormal = distance > 0.0f ? -diff / distance : glm::vec2(-1.0f, 0.0f);
    contact.normal = glm::vec3(c * localNormal.x - s * localNormal.y, s * localNormal.x + c * localNormal.y, 0.0f);
    // For a centre inside the box the distance is 0, so the depth is the full radius however deep
    // the centre lies.
    contact.depth = circle.radius - distance;
    // Rotates the closest point back by +boxAngle and moves it to the box centre, giving world
    // coordinates.
    contact.contactPoint = centreB + glm::vec2(c * clamped.x - s * clamped.y, s * clamped.x + c * clamped.y);
    return contact;
}

Manifold boxVsBox(const std::shared_ptr<Entity>& first, const ECS::Rigidbody2D& firstBody,
                  const std::shared_ptr<Entity>& second, const ECS::Rigidbody2D& secondBody)
{
    return onBodies<BoxCollider2D, BoxCollider2D>(first, firstBody, second, secondBody,
                                                  [](const auto&... placed) { return boxVsBox(placed...); });
}

Manifold circleVsCircle(const std::shared_ptr<Entity>& first, const ECS::Rigidbody2D& firstBody,
                        const std::shared_ptr<Entity>& second, const ECS::Rigidbody2D& secondBody)
{
    return onBodies<CircleCollider2D, CircleCollider2D>(
        first, firstBody, second, secondBody, [](const auto&... placed) { return circleVsCircle(placed...); });
}

Manifold circleVsBox(const std::shared_ptr<Entity>& circle, const ECS::Rigidbody2D& circleBody,
                     const std::shared_ptr<Entity>& box, const ECS::Rigidbody2D& boxBody)
{
    const auto* transform = box->GetComponent<ECS::Transform>();
    // A box entity without a Transform is tested unrotated.
    const float angle = transform ? AngleAboutZ(transform->rotation) : 0.0f;
    return onBodies<CircleCollider2D, BoxCollider2D>(
        circle, circleBody, box, boxBody,
        [angle](const glm::vec2& circlePosition, const CircleCollider2D& round, const glm::vec2& boxPosition,
                const BoxCollider2D& square) {
            return circleVsBox(circlePosition, round, boxPosition, angle, square);
        });
}

} // namespace Corvantis::Physics
