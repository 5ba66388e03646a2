#include "simulation/physics/PhysicsEngine2D.h"

#include "app/Application.h"
#include "scene/Entity.h"
#include "scene/ecs/Transform.h"
#include "simulation/components/BoxCollider2D.h"
#include "simulation/components/CircleCollider2D.h"
#include "simulation/components/Rigidbody2D.h"
#include "simulation/physics/BoxCollider2D.h"
#include "simulation/physics/CircleCollider2D.h"
#include "simulation/physics/CollisionTests.h"

#include <algorithm>
#include <limits>
#include <numbers>
#include <numeric>

namespace Corvantis::Physics {

namespace {

constexpr float Slop = 0.01f;
constexpr float DegreesPerRadian = 180.0f / std::numbers::pi_v<float>;
constexpr float RadiansPerDegree = std::numbers::pi_v<float> / 180.0f;

// Keeps the first component of a kind, as Entity::GetComponent finds it. The
// component's type is known to derive from T.
template <typename T>
void keepFirst(T*& slot, ECS::Component* component)
{
    if (slot == nullptr)
        slot = static_cast<T*>(component);
}

glm::vec2 planar(const ECS::Transform& transform) { return glm::vec2(transform.position); }

void moveTo(ECS::Transform& transform, const glm::vec3& position)
{
    transform.position = position;
    transform.dirty = true;
}

// Moves an entity in the x-y plane, keeping its z.
void shiftBy(ECS::Transform& transform, const glm::vec2& shift)
{
    const glm::vec3 position = transform.position;
    moveTo(transform, glm::vec3(position.x + shift.x, position.y + shift.y, position.z));
}

// What contacts reckon with: a static body counts as immovable whatever its mass.
float inverseMassOf(const ECS::Rigidbody2D& body) { return body.isStatic ? 0.0f : body.inverseMass; }
float inverseInertiaOf(const ECS::Rigidbody2D& body) { return body.isStatic ? 0.0f : body.inverseInertia; }

// A shape's smallest extent: a box's smaller side, a circle's diameter.
float thicknessOf(const ECS::Rigidbody2D& body)
{
    if (const auto* box = body.collider.As<BoxCollider2D>())
        return std::min(std::abs(box->size.x), std::abs(box->size.y));
    if (const auto* circle = body.collider.As<CircleCollider2D>())
        return 2.0f * std::abs(circle->radius);
    return 0.0f;
}

// How deep two bodies may stay in each other after a step (PhysicsEngine2D::DeepestOverlap).
float allowedDepth(const ECS::Rigidbody2D& a, const ECS::Rigidbody2D& b)
{
    return std::min(PhysicsEngine2D::DeepestOverlap, 0.25f * std::min(thicknessOf(a), thicknessOf(b)));
}

float cross(const glm::vec2& a, const glm::vec2& b) { return a.x * b.y - a.y * b.x; }

// The velocity a turn of omega radians per second gives the point at r.
glm::vec2 turning(float omega, const glm::vec2& r) { return glm::vec2(-omega * r.y, omega * r.x); }

// Angular momentum holds angular velocity (degrees per second) over inverse inertia,
// so the change comes in degrees, and the velocity follows at once for the contacts
// after this one.
void turn(ECS::Rigidbody2D& body, float angularImpulse)
{
    if (body.inverseInertia <= 0.0f || angularImpulse == 0.0f)
        return;
    body.angularMomentum += angularImpulse * DegreesPerRadian;
    body.angularVelocity = body.angularMomentum * body.inverseInertia;
}

} // namespace

void PhysicsEngine2D::Step()
{
    Application& application = Application::Get();
    if (application.playState != Playing && application.playState != SingleStep)
        return;
    const std::shared_ptr<Scene> scene = application.sceneManager.GetActiveScene();
    if (scene == nullptr)
        return;
    Simulate(scene->GetEntities(), application.timing.GetFixedStep());
}

void PhysicsEngine2D::Simulate(const std::vector<std::shared_ptr<Entity>>& roots, float dt)
{
    gather(roots);
    applyGravity(dt);
    integrate(dt);
    broadPhase();
    narrowPhase();
    resolveCollisions();
    release();
}

std::vector<std::pair<std::shared_ptr<Entity>, std::shared_ptr<Entity>>>
PhysicsEngine2D::FindCandidatePairs(const std::vector<std::shared_ptr<Entity>>& roots)
{
    gather(roots);
    broadPhase();
    std::vector<std::pair<std::shared_ptr<Entity>, std::shared_ptr<Entity>>> pairs;
    pairs.reserve(candidatePairs->size());
    for (const auto& [first, second] : *candidatePairs)
        pairs.emplace_back(*records[first].entity, *records[second].entity);
    release();
    return pairs;
}

// Looks up once per step what the step reads of each root. Bodies whose inverse
// values were never derived (the views derive them when they draw the scene, which
// may not have happened yet) get them here, so that no negative inverse mass or
// inertia reaches the integration or the resolver.
void PhysicsEngine2D::gather(const std::vector<std::shared_ptr<Entity>>& roots)
{
    records.clear();
    // Learnt afresh every step: a type's address is only known to stay its own
    // for as long as the step runs.
    kinds.clear();
    for (const std::shared_ptr<Entity>& entity : roots) {
        if (entity == nullptr)
            continue;
        BodyRecord record;
        record.entity = &entity;
        for (const auto& component : entity->components) {
            switch (kindOf(*component)) {
            case Kind::Transform: keepFirst(record.transform, component.get()); break;
            case Kind::Body: keepFirst(record.body, component.get()); break;
            case Kind::BoxCollider: keepFirst(record.boxCollider, component.get()); break;
            case Kind::CircleCollider: keepFirst(record.circleCollider, component.get()); break;
            case Kind::Other: break;
            }
        }
        if (record.transform == nullptr)
            continue;
        if (record.body != nullptr && !record.body->HasMassProperties())
            record.body->DeriveMassProperties();
        records.push_back(record);
    }
}

PhysicsEngine2D::Kind PhysicsEngine2D::kindOf(const ECS::Component& component)
{
    const std::type_info* type = &typeid(component);
    for (const auto& [known, kind] : kinds) {
        if (known == type)
            return kind;
    }
    Kind kind = Kind::Other;
    if (dynamic_cast<const ECS::Transform*>(&component))
        kind = Kind::Transform;
    else if (dynamic_cast<const ECS::Rigidbody2D*>(&component))
        kind = Kind::Body;
    else if (dynamic_cast<const ECS::BoxCollider2D*>(&component))
        kind = Kind::BoxCollider;
    else if (dynamic_cast<const ECS::CircleCollider2D*>(&component))
        kind = Kind::CircleCollider;
    kinds.emplace_back(type, kind);
    return kind;
}

void PhysicsEngine2D::release()
{
    records.clear();
    contacts.clear();
    candidatePairs = nullptr;
}

void PhysicsEngine2D::applyGravity(float dt)
{
    for (const BodyRecord& record : records) {
        if (record.body != nullptr && !record.body->isStatic)
            record.body->velocity.y += dt * record.body->gravity;
    }
}

void PhysicsEngine2D::integrate(float dt)
{
    for (const BodyRecord& record : records) {
        ECS::Rigidbody2D* body = record.body;
        if (body == nullptr || body->isStatic)
            continue;
        const glm::vec3 position = record.transform->position;
        moveTo(*record.transform,
               glm::vec3(position.x + dt * body->velocity.x, position.y + dt * body->velocity.y, 0.0f));

        body->angularMomentum += dt * body->torque;
        body->angularVelocity = body->angularMomentum * body->inverseInertia;
        // A body that does not turn keeps its stored rotation exactly: going through
        // Euler angles and back would blur it a little every step.
        const float turnDegrees = dt * body->angularVelocity;
        if (turnDegrees != 0.0f) {
            Entity& entity = **record.entity;
            glm::vec3 angles = entity.GetRotation();
            angles.z += turnDegrees;
            entity.SetRotation(angles);
        }
    }
}

void PhysicsEngine2D::broadPhase()
{
    boxes.clear();
    for (const BodyRecord& record : records)
        boxes.push_back(computeAABB(record));
    candidatePairs = &broad.FindPairs(boxes);
}

void PhysicsEngine2D::narrowPhase()
{
    contacts.clear();
    for (const auto& [first, second] : *candidatePairs) {
        Manifold manifold = checkCollision(records[first], records[second]);
        if (!manifold.hit)
            continue;
        if (contactObserver)
            contactObserver(manifold);
        const bool turns = records[first].body->collider.type == Collider2D::Circle ||
            records[second].body->collider.type == Collider2D::Circle;
        contacts.push_back({std::move(manifold), first, second, turns});
    }
}

Manifold PhysicsEngine2D::checkCollision(const BodyRecord& first, const BodyRecord& second) const
{
    Manifold contact = testShapes(first, second);
    if (contact.hit) {
        contact.first = *first.entity;
        contact.second = *second.entity;
    }
    return contact;
}

Manifold PhysicsEngine2D::testShapes(const BodyRecord& first, const BodyRecord& second) const
{
    const ECS::Rigidbody2D* a = first.body;
    const ECS::Rigidbody2D* b = second.body;
    if (a == nullptr || b == nullptr || (a->isStatic && b->isStatic))
        return {};

    const glm::vec2 positionA = planar(*first.transform);
    const glm::vec2 positionB = planar(*second.transform);
    const int typeA = a->collider.type;
    const int typeB = b->collider.type;
    Manifold contact;
    if (typeA == Collider2D::Box && typeB == Collider2D::Box) {
        const auto* boxA = a->collider.As<BoxCollider2D>();
        const auto* boxB = b->collider.As<BoxCollider2D>();
        if (boxA && boxB)
            contact = boxVsBox(positionA, *boxA, positionB, *boxB);
    } else if (typeA == Collider2D::Circle && typeB == Collider2D::Circle) {
        const auto* circleA = a->collider.As<CircleCollider2D>();
        const auto* circleB = b->collider.As<CircleCollider2D>();
        if (circleA && circleB)
            contact = circleVsCircle(positionA, *circleA, positionB, *circleB);
    } else if (typeA == Collider2D::Circle && typeB == Collider2D::Box) {
        const auto* circle = a->collider.As<CircleCollider2D>();
        const auto* box = b->collider.As<BoxCollider2D>();
        if (circle && box)
            contact = circleVsBox(positionA, *circle, positionB, AngleAboutZ(second.transform->rotation), *box);
    } else if (typeA == Collider2D::Box && typeB == Collider2D::Circle) {
        // Tested the other way round; the normal is turned back to point from the
        // pair's first entity to its second.
        const auto* box = a->collider.As<BoxCollider2D>();
        const auto* circle = b->collider.As<CircleCollider2D>();
        if (circle && box)
            contact = circleVsBox(positionB, *circle, positionA, AngleAboutZ(first.transform->rotation), *box);
        if (contact.hit)
            contact.normal = -contact.normal;
    }
    return contact;
}

void PhysicsEngine2D::resolveCollisions()
{
    for (const Contact& contact : contacts) {
        applyImpulse(contact);
        correctPositions(contact);
    }
    settleDeepContacts();
}

// How contacts turn bodies: only contacts found by a test that takes rotation into
// account, that is every contact with a circle, turn the bodies, through their
// angular momentum (which the integration turns into angular velocity). The
// box/box test ignores rotation and puts the contact point in the middle of the
// overlap rather than under the supporting edge, so turning from it would set a box
// resting across a ledge spinning faster every step; those contacts act on the
// linear velocities alone, without the angular terms. Angular velocities are in
// degrees per second and enter the point velocities in radians.
void PhysicsEngine2D::applyImpulse(const Contact& contact)
{
    const BodyRecord& first = records[contact.first];
    const BodyRecord& second = records[contact.second];
    ECS::Rigidbody2D& a = *first.body;
    ECS::Rigidbody2D& b = *second.body;
    if (a.isStatic && b.isStatic)
        return;

    const glm::vec2 normal(contact.manifold.normal);
    const glm::vec2 point = contact.manifold.contactPoint;
    const glm::vec2 rA = point - planar(*first.transform);
    const glm::vec2 rB = point - planar(*second.transform);

    glm::vec2 velocityA = a.velocity;
    glm::vec2 velocityB = b.velocity;
    float rAn = 0.0f;
    float rBn = 0.0f;
    if (contact.turns) {
        velocityA += turning(a.angularVelocity * RadiansPerDegree, rA);
        velocityB += turning(b.angularVelocity * RadiansPerDegree, rB);
        rAn = cross(rA, normal);
        rBn = cross(rB, normal);
    }
    const float approach = glm::dot(velocityB - velocityA, normal);
    if (approach > 0.0f)
        return;

    const float restitution = std::min(a.elasticity, b.elasticity);
    const float inverseMassA = inverseMassOf(a);
    const float inverseMassB = inverseMassOf(b);
    const float inverseInertiaA = inverseInertiaOf(a);
    const float inverseInertiaB = inverseInertiaOf(b);
    const float denominator = inverseMassA + inverseMassB + rAn * rAn * inverseInertiaA + rBn * rBn * inverseInertiaB;
    if (denominator == 0.0f)
        return;
    const float j = -(1.0f + restitution) * approach / denominator;

    if (!a.isStatic) {
        a.velocity -= j * normal * inverseMassA;
        turn(a, -j * rAn);
    }
    if (!b.isStatic) {
        b.velocity += j * normal * inverseMassB;
        turn(b, j * rBn);
    }
}

// The whole depth beyond the slop is corrected at once, shared by inverse mass.
void PhysicsEngine2D::correctPositions(const Contact& contact)
{
    const BodyRecord& first = records[contact.first];
    const BodyRecord& second = records[contact.second];
    const ECS::Rigidbody2D& a = *first.body;
    const ECS::Rigidbody2D& b = *second.body;
    const float inverseMassA = inverseMassOf(a);
    const float inverseMassB = inverseMassOf(b);
    const float inverseMasses = inverseMassA + inverseMassB;
    if (inverseMasses == 0.0f)
        return;
    const float correction = std::max(contact.manifold.depth - Slop, 0.0f) / inverseMasses;
    if (correction == 0.0f)
        return;
    const glm::vec2 normal(contact.manifold.normal);
    if (!a.isStatic)
        shiftBy(*first.transform, -(correction * normal * inverseMassA));
    if (!b.isStatic)
        shiftBy(*second.transform, correction * normal * inverseMassB);
}

// Contacts are tested afresh at the positions the single pass left; while none is
// too deep nothing more happens. Otherwise every contact is visited once more,
// those nearest the static bodies first, so that a body is pushed out of the one
// beneath it before the one above it is pushed out of it.
void PhysicsEngine2D::settleDeepContacts()
{
    if (std::none_of(contacts.begin(), contacts.end(),
                     [this](const Contact& contact) { return tooDeep(contact).has_value(); }))
        return;
    rankFromGround();
    const auto rankOf = [this](std::uint32_t index) {
        return std::min(ranks[contacts[index].first], ranks[contacts[index].second]);
    };
    order.resize(contacts.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(),
                     [&rankOf](std::uint32_t a, std::uint32_t b) { return rankOf(a) < rankOf(b); });
    for (const std::uint32_t index : order) {
        if (const std::optional<Manifold> now = tooDeep(contacts[index]))
            pushOut(contacts[index], *now);
    }
}

std::optional<Manifold> PhysicsEngine2D::tooDeep(const Contact& contact) const
{
    const BodyRecord& first = records[contact.first];
    const BodyRecord& second = records[contact.second];
    Manifold now = testShapes(first, second);
    if (!now.hit || !(now.depth > allowedDepth(*first.body, *second.body)))
        return std::nullopt;
    return now;
}

// A breadth-first walk over the contacts from every body they never move: static
// ones and those without mass. Bodies out of their reach keep the largest rank.
void PhysicsEngine2D::rankFromGround()
{
    constexpr std::uint32_t Unreached = std::numeric_limits<std::uint32_t>::max();
    const std::size_t count = records.size();
    touchingStart.assign(count + 1, 0);
    for (const Contact& contact : contacts) {
        ++touchingStart[contact.first + 1];
        ++touchingStart[contact.second + 1];
    }
    std::partial_sum(touchingStart.begin(), touchingStart.end(), touchingStart.begin());
    touching.resize(touchingStart.back());
    std::vector<std::uint32_t> next(touchingStart.begin(), touchingStart.end() - 1);
    for (std::uint32_t index = 0; index < contacts.size(); ++index) {
        touching[next[contacts[index].first]++] = index;
        touching[next[contacts[index].second]++] = index;
    }

    ranks.assign(count, Unreached);
    std::vector<std::uint32_t> queue;
    for (std::uint32_t record = 0; record < count; ++record) {
        if (records[record].body != nullptr && inverseMassOf(*records[record].body) == 0.0f) {
            ranks[record] = 0;
            queue.push_back(record);
        }
    }
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const std::uint32_t record = queue[head];
        for (std::uint32_t k = touchingStart[record]; k < touchingStart[record + 1]; ++k) {
            const Contact& contact = contacts[touching[k]];
            const std::uint32_t other = contact.first == record ? contact.second : contact.first;
            if (ranks[other] == Unreached) {
                ranks[other] = ranks[record] + 1;
                queue.push_back(other);
            }
        }
    }
}

// The body nearer the ground holds still; the other stops approaching it, without
// a bounce, and moves out to the depth allowed. Bodies equally near share both by
// their inverse masses, as in the single pass. Linear velocities only: this pass
// turns nothing.
void PhysicsEngine2D::pushOut(const Contact& contact, const Manifold& now)
{
    const BodyRecord& first = records[contact.first];
    const BodyRecord& second = records[contact.second];
    ECS::Rigidbody2D& a = *first.body;
    ECS::Rigidbody2D& b = *second.body;
    const std::uint32_t rankA = ranks[contact.first];
    const std::uint32_t rankB = ranks[contact.second];
    const float inverseMassA = rankA < rankB ? 0.0f : inverseMassOf(a);
    const float inverseMassB = rankB < rankA ? 0.0f : inverseMassOf(b);
    const float inverseMasses = inverseMassA + inverseMassB;
    if (inverseMasses == 0.0f)
        return;
    const glm::vec2 normal(now.normal);
    const float approach = glm::dot(b.velocity - a.velocity, normal);
    if (approach < 0.0f) {
        const float j = -approach / inverseMasses;
        a.velocity -= j * normal * inverseMassA;
        b.velocity += j * normal * inverseMassB;
    }
    const float correction = (now.depth - allowedDepth(a, b)) / inverseMasses;
    if (inverseMassA != 0.0f)
        shiftBy(*first.transform, -(correction * normal * inverseMassA));
    if (inverseMassB != 0.0f)
        shiftBy(*second.transform, correction * normal * inverseMassB);
}

Aabb2D PhysicsEngine2D::computeAABB(const Entity& entity)
{
    BodyRecord record;
    record.transform = entity.GetComponent<ECS::Transform>();
    record.boxCollider = entity.GetComponent<ECS::BoxCollider2D>();
    record.circleCollider = entity.GetComponent<ECS::CircleCollider2D>();
    if (record.transform == nullptr)
        return {};
    return computeAABB(record);
}

Aabb2D PhysicsEngine2D::computeAABB(const BodyRecord& record)
{
    const glm::vec2 position = planar(*record.transform);
    if (record.boxCollider != nullptr) {
        const glm::vec2 centre = position + record.boxCollider->offset;
        const glm::vec2 half = record.boxCollider->size / 2.0f;
        return {centre.x - half.x, centre.y - half.y, centre.x + half.x, centre.y + half.y};
    }
    if (record.circleCollider != nullptr) {
        const glm::vec2 centre = position + record.circleCollider->offset;
        const float radius = record.circleCollider->radius;
        return {centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius};
    }
    return {position.x, position.y, position.x, position.y};
}

} // namespace Corvantis::Physics
