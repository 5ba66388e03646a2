/*
 * Checks BroadPhase2D::FindPairs and PhysicsEngine2D's candidate pairs against a brute-force loop
 * over every pair. Both must give the same pairs in the same order: index pairs (i, j) with i < j,
 * ordered by i and then by j. Random boxes sit on a half-unit lattice, so edges touch and boxes
 * coincide often, and some inverted, NaN or infinite boxes are mixed in. computeAABB is also
 * checked to box entities by their collider components, ignoring rotation.
 */
#include "simulation/physics/BroadPhase2D.h"

#include "app/Utils.h"
#include "scene/ecs/ComponentRegistry.h"
#include "simulation/components/BoxCollider2D.h"
#include "simulation/components/CircleCollider2D.h"
#include "simulation/physics/PhysicsEngine2D.h"
#include "support/PhysicsBodies.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

using Corvantis::Physics::Aabb2D;
using Corvantis::Physics::BroadPhase2D;
using Corvantis::Physics::PhysicsEngine2D;

namespace {

// The reference result: every overlapping pair, in ascending i and then ascending j.
std::vector<BroadPhase2D::Pair> everyPair(const std::vector<Aabb2D>& boxes)
{
    std::vector<BroadPhase2D::Pair> pairs;
    for (std::uint32_t i = 0; i < boxes.size(); ++i) {
        for (std::uint32_t j = i + 1; j < boxes.size(); ++j) {
            if (boxes[i].Overlaps(boxes[j]))
                pairs.emplace_back(i, j);
        }
    }
    return pairs;
}

// Corners on a half-unit lattice, so that many boxes touch or coincide exactly;
// a few are turned inside out, hold a NaN or reach to infinity.
std::vector<Aabb2D> randomBoxes(std::mt19937& random, int count, float extent)
{
    // Corners lie at multiples of 0.5 from 0 to extent; for example, extent 20 gives 41 lattice
    // positions.
    std::uniform_int_distribution<int> lattice(0, static_cast<int>(extent * 2.0f));
    // Widths and heights from 0 to 3 in half steps; a size of 0 gives a point or a line.
    std::uniform_int_distribution<int> size(0, 6);
    std::uniform_int_distribution<int> kind(0, 99);
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<Aabb2D> boxes;
    for (int i = 0; i < count; ++i) {
        Aabb2D box;
        box.minX = lattice(random) * 0.5f;
        box.minY = lattice(random) * 0.5f;
        box.maxX = box.minX + size(random) * 0.5f;
        box.maxY = box.minY + size(random) * 0.5f;
        // Out of 100 rolls: 4 swap the x bounds, 2 swap the y bounds, 1 sets a NaN, 1 sets an
        // infinite maxX, 1 sets an infinite minY and 3 copy an earlier box. The rest stay
        // ordinary.
        const int roll = kind(random);
        if (roll < 4)
            std::swap(box.minX, box.maxX);
        else if (roll < 6)
            std::swap(box.minY, box.maxY);
        else if (roll < 7)
            box.maxY = std::numeric_limits<float>::quiet_NaN();
        else if (roll < 8)
            box.maxX = inf;
        else if (roll < 9)
            box.minY = -inf;
        else if (roll < 12 && i > 0)
            box = boxes[random() % boxes.size()]; // coincident with an earlier one
        boxes.push_back(box);
    }
    return boxes;
}

} // namespace

TEST(BroadPhase2D, FindsExactlyThePairsOfTheAllPairsLoopInItsOrder)
{
    // A fixed seed makes each run draw the same boxes.
    std::mt19937 random(1234);
    BroadPhase2D broad; // reused, as the engine reuses it from step to step
    // The counts and extents range from sparse scenes (250 boxes in 60) to dense ones (64 boxes in
    // 3).
    for (const auto& [count, extent] : {std::pair{300, 20.0f}, {400, 8.0f}, {250, 60.0f}, {64, 3.0f}}) {
        for (int round = 0; round < 5; ++round) {
            SCOPED_TRACE(::testing::Message() << count << " boxes in " << extent << ", round " << round);
            const std::vector<Aabb2D> boxes = randomBoxes(random, count, extent);
            const auto expected = everyPair(boxes);
            // Guards against a round with no overlaps, which would pass without testing anything.
            ASSERT_FALSE(expected.empty());
            EXPECT_EQ(broad.FindPairs(boxes), expected);
        }
    }
}

TEST(BroadPhase2D, HandlesEmptyLoneAndIdenticalBoxes)
{
    BroadPhase2D broad;
    EXPECT_TRUE(broad.FindPairs({}).empty());
    // A single box has no partner, so it yields no pairs.
    EXPECT_TRUE(broad.FindPairs({{0, 0, 1, 1}}).empty());

    // Equal points overlap; a hundred copies of one point pair up every way.
    const std::vector<Aabb2D> points(100, Aabb2D{2, 3, 2, 3});
    const auto& pairs = broad.FindPairs(points);
    // 100 identical points give 100·99/2 = 4950 pairs.
    EXPECT_EQ(pairs.size(), 100u * 99u / 2u);
    EXPECT_EQ(pairs, everyPair(points));

    // A long row along x sharing edges: each box touches its neighbours only.
    std::vector<Aabb2D> row;
    // Box i spans x from i to i+1, so it shares an edge with each neighbour. 199 pairs means
    // touching edges count as overlapping and boxes that are not neighbours do not.
    for (int i = 0; i < 200; ++i)
        row.push_back({float(i), 0, float(i + 1), 1});
    EXPECT_EQ(broad.FindPairs(row).size(), 199u);
    EXPECT_EQ(broad.FindPairs(row), everyPair(row));
}

// The engine's pairs over whole scenes: roots with boxes, circles, points, roots
// without a body and roots without a Transform (which take no part).
TEST(BroadPhase2D, EngineCandidatePairsMatchTheAllPairsLoopOverRandomScenes)
{
    std::mt19937 random(99);
    // Positions from 0 to 12 in half steps, so many entities overlap.
    std::uniform_int_distribution<int> lattice(0, 24);
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<int> extent(0, 4);
    PhysicsEngine2D engine;
    for (int round = 0; round < 4; ++round) {
        std::vector<std::shared_ptr<Entity>> roots;
        for (int i = 0; i < 300; ++i) {
            const glm::vec2 position(lattice(random) * 0.5f, lattice(random) * 0.5f);
            // Rolls 0–3 make a box body, 4–6 a circle, 7 a point, 8 a collider without a body and
            // 9 an entity with no Transform.
            const int roll = kind(random);
            if (roll < 4) {
                roots.push_back(PhysicsBodies::Box(position, {extent(random) * 0.5f, extent(random) * 0.5f}));
            } else if (roll < 7) {
                roots.push_back(PhysicsBodies::Circle(position, extent(random) * 0.25f));
            } else if (roll < 8) {
                roots.push_back(PhysicsBodies::Point(position));
            } else if (roll < 9) {
                auto plain = std::make_shared<Entity>("Collider only", false);
                plain->AddComponent(
                    Corvantis::ECS::ComponentRegistry::Get().Create("Transform", Utils::GenerateUUID()));
                plain->AddComponent(std::make_shared<Corvantis::ECS::BoxCollider2D>());
                plain->SetPosition(glm::vec3(position, 0.0f));
                roots.push_back(plain);
            } else {
                auto unplaced = std::make_shared<Entity>("No transform", false);
                unplaced->AddComponent(std::make_shared<Corvantis::ECS::CircleCollider2D>());
                roots.push_back(unplaced);
            }
        }

        // The expected pairs keep root order, and any pair with an entity that has no Transform is
        // skipped.
        std::vector<std::pair<std::shared_ptr<Entity>, std::shared_ptr<Entity>>> expected;
        for (std::size_t i = 0; i < roots.size(); ++i) {
            for (std::size_t j = i + 1; j < roots.size(); ++j) {
                if (!roots[i]->GetComponent<Corvantis::ECS::Transform>() ||
                    !roots[j]->GetComponent<Corvantis::ECS::Transform>())
                    continue;
                if (PhysicsEngine2D::computeAABB(*roots[i]).Overlaps(PhysicsEngine2D::computeAABB(*roots[j])))
                    expected.emplace_back(roots[i], roots[j]);
            }
        }
        // Ensures each scene is dense enough for the comparison to mean something.
        ASSERT_GT(expected.size(), 100u);
        EXPECT_EQ(engine.FindCandidatePairs(roots), expected) << "round " << round;
    }
}

TEST(BroadPhase2D, EntitiesAreBoxedByTheirColliderComponentsWithoutRotation)
{
    // Rotated 90° but boxed unrotated: the centre x is 1 + 0.5 = 1.5 with half-width 1, and y is 2
    // with half-height 0.5, giving (0.5, 1.5)–(2.5, 2.5).
    auto turned = PhysicsBodies::Box({1, 2}, {2, 1}, {.rotationDegrees = 90});
    turned->GetComponent<Corvantis::ECS::BoxCollider2D>()->offset = {0.5f, 0};
    EXPECT_EQ(PhysicsEngine2D::computeAABB(*turned), (Aabb2D{0.5f, 1.5f, 2.5f, 2.5f}));

    auto round = PhysicsBodies::Circle({-1, 1}, 2);
    // A circle of radius 2 at (−1, 1) spans −3 to 1 in x and −1 to 3 in y.
    EXPECT_EQ(PhysicsEngine2D::computeAABB(*round), (Aabb2D{-3, -1, 1, 3}));

    // The collider component decides, not the body's shape.
    PhysicsBodies::BodyOf(*round).collider.shape.reset();
    // The box is unchanged after the body's shape is removed, so the bounds come from the collider
    // component.
    EXPECT_EQ(PhysicsEngine2D::computeAABB(*round), (Aabb2D{-3, -1, 1, 3}));

    // A point body has no collider, so its box has zero size at its position.
    EXPECT_EQ(PhysicsEngine2D::computeAABB(*PhysicsBodies::Point({4, 5})), (Aabb2D{4, 5, 4, 5}));
}
