#pragma once

#include "simulation/physics/Aabb2D.h"
#include "simulation/physics/BroadPhase2D.h"
#include "simulation/physics/Manifold.h"
#include "simulation/physics/PhysicsEngine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <typeinfo>
#include <utility>
#include <vector>

class Entity;

namespace Corvantis::ECS {
class Component;
class BoxCollider2D;
class CircleCollider2D;
class Rigidbody2D;
class Transform;
} // namespace Corvantis::ECS

namespace Corvantis::Physics {

// The impulse-based 2D physics of the running scene: no sleeping, one fixed step
// per frame. It moves the root entities of the active scene, each through its
// first Rigidbody2D and the shape its collider components gave that body; children
// are never simulated, and a root without a Transform takes no part.
class PhysicsEngine2D : public PhysicsEngine {
public:
    // How deep one body may still lie in another once a step is over, in world
    // units; a shape thinner than four times this may be entered by a quarter of
    // its thickness only (a box's thickness is its smaller side, a circle's its
    // diameter). See Simulate.
    static constexpr float DeepestOverlap = 0.1f;

    // One step of the active scene over the fixed step of the frame timing, while
    // the application is playing or single-stepping; otherwise nothing changes.
    // What a step does is told at Simulate.
    void Step() override;

    // One step of these root entities over dt, whatever the play state: gravity,
    // integrate, broadPhase, narrowPhase and resolveCollisions, in that order.
    //
    // Every contact is resolved once, in the narrow phase's order, with an impulse
    // and then a positional correction of everything deeper than a slop of 0.01.
    // Box/box contacts are tested axis-aligned and their normal points from the
    // first shape's centre (position plus offset) to the second's; their impulse
    // leaves out the angular terms, so boxes are never turned by each other, only
    // by contacts with a circle.
    //
    // A single pass cannot carry a pile: the push a body gets from the one beneath
    // is undone by the one above, so the overlaps in a stack grow quickly with its
    // height: four unit boxes already sink 0.16 into each other, from eight on they
    // pass through each other and from eleven through the floor. Contacts the pass
    // leaves deeper than they may stay (DeepestOverlap) are therefore pushed apart
    // once more, from the static bodies up: the body fewer contacts away from a
    // static (or massless) one holds still, the other stops approaching it, without
    // a bounce or a turn, and is moved out to the depth allowed. A step whose
    // contacts all end within it is exactly the single pass.
    void Simulate(const std::vector<std::shared_ptr<Entity>>& roots, float dt);

    // The candidate pairs the broad phase finds among these roots as they stand:
    // every two roots with a Transform whose boxes overlap, ascending by the first
    // one's place in the list and then the second's.
    std::vector<std::pair<std::shared_ptr<Entity>, std::shared_ptr<Entity>>>
    FindCandidatePairs(const std::vector<std::shared_ptr<Entity>>& roots);

    // The broad phase's box of an entity, from its Transform position and its
    // collider components, never from the body's shape and never turned: the first
    // box collider's rectangle, else the first circle collider's square, else the
    // position as a single point.
    static Aabb2D computeAABB(const Entity& entity);

    // Called for every contact the narrow phase finds, before any is resolved. It
    // must not change the scene: the step holds on to its entities.
    std::function<void(const Manifold&)> contactObserver;

private:
    // What the step needs of one root entity, looked up once per step.
    struct BodyRecord {
        const std::shared_ptr<Entity>* entity = nullptr;
        ECS::Transform* transform = nullptr;
        ECS::Rigidbody2D* body = nullptr; // the first one, or null
        const ECS::BoxCollider2D* boxCollider = nullptr;
        const ECS::CircleCollider2D* circleCollider = nullptr;
    };
    struct Contact {
        Manifold manifold;
        std::uint32_t first = 0; // records
        std::uint32_t second = 0;
        bool turns = false; // found by a test that takes rotation into account
    };

    // What a component's dynamic type is to the step; found once per type with
    // dynamic_cast and kept, since the answer depends on the type alone.
    enum class Kind : std::uint8_t { Other, Transform, Body, BoxCollider, CircleCollider };
    Kind kindOf(const ECS::Component& component);

    void gather(const std::vector<std::shared_ptr<Entity>>& roots);
    void release();
    void applyGravity(float dt);
    void integrate(float dt);
    void broadPhase();
    void narrowPhase();
    void resolveCollisions();
    Manifold checkCollision(const BodyRecord& first, const BodyRecord& second) const;
    // checkCollision without naming the entities in the result.
    Manifold testShapes(const BodyRecord& first, const BodyRecord& second) const;
    void applyImpulse(const Contact& contact);
    void correctPositions(const Contact& contact);
    static Aabb2D computeAABB(const BodyRecord& record);

    // The second pass over contacts the single pass left too deep (see Simulate).
    void settleDeepContacts();
    // The contact as it stands now, when it is deeper than it may stay.
    std::optional<Manifold> tooDeep(const Contact& contact) const;
    // How many contacts each record is from a body the contacts never move.
    void rankFromGround();
    void pushOut(const Contact& contact, const Manifold& now);

    // Filled and emptied within each step, so no entity outlives its scene through
    // them; the buffers are kept for the next step.
    std::vector<std::pair<const std::type_info*, Kind>> kinds;
    std::vector<BodyRecord> records;
    std::vector<Aabb2D> boxes;
    BroadPhase2D broad;
    const std::vector<BroadPhase2D::Pair>* candidatePairs = nullptr;
    std::vector<Contact> contacts;
    // Used by settleDeepContacts only: each record's rank, the contacts of each
    // record (a start per record into `touching`), and the order of the contacts.
    std::vector<std::uint32_t> ranks;
    std::vector<std::uint32_t> touchingStart;
    std::vector<std::uint32_t> touching;
    std::vector<std::uint32_t> order;
};

} // namespace Corvantis::Physics
