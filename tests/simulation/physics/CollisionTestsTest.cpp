/*
 * Checks the three shape-pair collision tests, each called through one function pointer type with
 * two entities and their bodies. Table rows give either an exact contact (normal, depth, point) or
 * a miss, which must come back as an all-default Manifold. The expectations show that boxVsBox
 * ignores rotation while circleVsBox honours it. Zero-depth touching counts as a hit for circles
 * but not for boxes that share only an edge or corner. The normal follows the shapes' offset
 * centres rather than the entities' positions.
 */
#include "simulation/physics/CollisionTests.h"

#include "support/PhysicsBodies.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using Corvantis::Physics::Manifold;
using PhysicsBodies::BodyOf;
using PhysicsBodies::Box;
using PhysicsBodies::Circle;

namespace {

using ShapeTest = Manifold (*)(const std::shared_ptr<Entity>&, const Corvantis::ECS::Rigidbody2D&,
                               const std::shared_ptr<Entity>&, const Corvantis::ECS::Rigidbody2D&);

// Fetches each entity's body with BodyOf, so a case only has to build the two entities.
Manifold run(ShapeTest test, const std::shared_ptr<Entity>& first, const std::shared_ptr<Entity>& second)
{
    return test(first, BodyOf(*first), second, BodyOf(*second));
}

const ShapeTest boxVsBox = &Corvantis::Physics::boxVsBox;
const ShapeTest circleVsCircle = &Corvantis::Physics::circleVsCircle;
const ShapeTest circleVsBox = &Corvantis::Physics::circleVsBox;

// Sets only the rotation, leaving every other body option at its default.
PhysicsBodies::Options turned(float degrees) { return {.rotationDegrees = degrees}; }

// A miss must reset every field, including both entity pointers, not just leave hit false.
void expectNoContact(const Manifold& contact)
{
    EXPECT_FALSE(contact.hit);
    EXPECT_EQ(contact.normal, glm::vec3(0.0f));
    EXPECT_EQ(contact.depth, 0.0f);
    EXPECT_EQ(contact.first, nullptr);
    EXPECT_EQ(contact.second, nullptr);
    EXPECT_EQ(contact.contactPoint, glm::vec2(0.0f));
}

} // namespace

TEST(CollisionTests, ContactsCarryTheirExactNormalDepthAndPoint)
{
    // Each row builds its entities through lambdas, so every case starts from fresh bodies.
    const struct {
        std::string name;
        ShapeTest test;
        std::function<std::shared_ptr<Entity>()> first;
        std::function<std::shared_ptr<Entity>()> second;
        glm::vec3 normal;
        float depth;
        glm::vec2 point;
    } cases[] = {
        {"boxes overlapping along x",
         boxVsBox,
         [] {
             return Box({0, 0}, {1, 1});
         },
         [] {
             return Box({0.9f, 0}, {1, 1});
         },
         {1, 0, 0},
         0.1f,
         {0.45f, 0}},
        {"second box on the left",
         boxVsBox,
         [] {
             return Box({0, 0}, {1, 1});
         },
         [] {
             return Box({-0.9f, 0}, {1, 1});
         },
         {-1, 0, 0},
         0.1f,
         {-0.45f, 0}},
        {"box resting on another",
         boxVsBox,
         [] {
             return Box({0, 0}, {1, 1});
         },
         [] {
             return Box({0, 0.9f}, {1, 1});
         },
         {0, 1, 0},
         0.1f,
         {0, 0.45f}},
        {"equal overlaps take the vertical normal",
         boxVsBox,
         [] {
             // The overlap is 0.5 on both axes, and this tie must pick the y axis.
             return Box({0, 0}, {1, 1});
         },
         [] {
             return Box({0.5f, 0.5f}, {1, 1});
         },
         {0, 1, 0},
         0.5f,
         {0.25f, 0.25f}},
        {"boxes at one position, overlapY <= overlapX",
         boxVsBox,
         [] {
             // With the centres equal, the overlap is 1 on both axes and the normal points along
             // -y.
             return Box({0, 0}, {1, 1});
         },
         [] {
             return Box({0, 0}, {1, 1});
         },
         {0, -1, 0},
         1.0f,
         {0, 0}},
        {"boxes at one position, overlapX < overlapY",
         boxVsBox,
         [] {
             // The overlap is 1 along x and 2 along y, so the smaller x overlap wins and gives -x.
             return Box({0, 0}, {1, 2});
         },
         [] {
             return Box({0, 0}, {1, 2});
         },
         {-1, 0, 0},
         1.0f,
         {0, 0}},
        {"a turned box is tested with its unturned size",
         boxVsBox,
         [] {
             // Read unturned, the half-width is 1, giving an overlap of 1 + 0.5 - 1.4 = 0.1. Read
             // turned, the half-width would be 0.5 and the boxes would not meet at all.
             return Box({0, 0}, {2, 1}, turned(90));
         },
         [] {
             return Box({1.4f, 0}, {1, 1});
         },
         {1, 0, 0},
         0.1f,
         {0.95f, 0}},
        {"circles overlapping",
         circleVsCircle,
         [] {
             return Circle({0, 0}, 1);
         },
         [] {
             // The radii sum to 2 and the centres are 1.5 apart, so the depth is 0.5.
             return Circle({1.5f, 0}, 1);
         },
         {1, 0, 0},
         0.5f,
         {0.75f, 0}},
        {"circles with one centre",
         circleVsCircle,
         [] {
             // With coincident centres there is no direction to use, so the normal expected is +x
             // and the depth is the full 1 + 0.5.
             return Circle({0, 0}, 1);
         },
         [] {
             return Circle({0, 0}, 0.5f);
         },
         {1, 0, 0},
         1.5f,
         {0.25f, 0}},
        {"touching circles",
         circleVsCircle,
         [] {
             return Circle({0, 0}, 1);
         },
         [] {
             // The depth is exactly zero, and this must still count as a hit.
             return Circle({0, 2}, 1);
         },
         {0, 1, 0},
         0.0f,
         {0, 1}},
        {"circle above a box",
         circleVsBox,
         [] {
             // The circle's bottom is at 0.4 and the box top at 0.5, so the depth is 0.1. The
             // normal points from the circle, which is first, down into the box.
             return Circle({0, 1.4f}, 1);
         },
         [] {
             return Box({0, 0}, {1, 1});
         },
         {0, -1, 0},
         0.1f,
         {0, 0.5f}},
        {"circle above a box turned by 90 degrees",
         circleVsBox,
         [] {
             return Circle({0, 1.4f}, 1);
         },
         [] {
             // Here the rotation is honoured: the turned box's top is at 1, so the depth is 1 -
             // 0.4 = 0.6.
             return Box({0, 0}, {2, 1}, turned(90));
         },
         {0, -1, 0},
         0.6f,
         {0, 1}},
        {"circle centre inside a box",
         circleVsBox,
         [] {
             // With the centre inside the box, the expectations are a depth equal to the radius
             // and a contact point at the circle's centre.
             return Circle({0.1f, 0.2f}, 0.3f);
         },
         [] {
             return Box({0, 0}, {2, 2});
         },
         {-1, 0, 0},
         0.3f,
         {0.1f, 0.2f}},
        {"circle touching a box",
         circleVsBox,
         [] {
             return Circle({0, 1.5f}, 1);
         },
         [] {
             return Box({0, 0}, {1, 1});
         },
         {0, -1, 0},
         0.0f,
         {0, 0.5f}},
    };
    // An ASSERT failure returns from the test, so later rows go unchecked until that one passes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto first = c.first();
        const auto second = c.second();
        const Manifold contact = run(c.test, first, second);
        ASSERT_TRUE(contact.hit);
        EXPECT_NEAR(contact.normal.x, c.normal.x, 1e-6f);
        EXPECT_NEAR(contact.normal.y, c.normal.y, 1e-6f);
        EXPECT_EQ(contact.normal.z, 0.0f);
        EXPECT_NEAR(contact.depth, c.depth, 1e-6f);
        EXPECT_NEAR(contact.contactPoint.x, c.point.x, 1e-6f);
        EXPECT_NEAR(contact.contactPoint.y, c.point.y, 1e-6f);
        // Compares pointer identity, so the manifold must hold the very entities passed in.
        EXPECT_EQ(contact.first, first);
        EXPECT_EQ(contact.second, second);
    }
}

TEST(CollisionTests, NoContactWithoutOverlapOrWithTheWrongShapes)
{
    // Removes the collider's shape so that the null-shape path is exercised.
    const auto bare = [] {
        auto entity = Box({0, 0}, {1, 1});
        BodyOf(*entity).collider.shape.reset();
        return entity;
    };
    const struct {
        std::string name;
        ShapeTest test;
        std::function<std::shared_ptr<Entity>()> first;
        std::function<std::shared_ptr<Entity>()> second;
    } cases[] = {
        {"boxes sharing only an edge", boxVsBox,
         [] {
             // Sharing an edge means zero overlap on x. Unlike touching circles, this must not be
             // a hit.
             return Box({0, 0}, {1, 1});
         },
         [] {
             return Box({1, 0}, {1, 1});
         }},
        {"boxes sharing only a corner", boxVsBox,
         [] {
             return Box({0, 0}, {1, 1});
         },
         [] {
             return Box({1, 1}, {1, 1});
         }},
        {"boxes apart", boxVsBox,
         [] {
             return Box({0, 0}, {1, 1});
         },
         [] {
             return Box({0, 3}, {1, 1});
         }},
        {"circles apart", circleVsCircle,
         [] {
             return Circle({0, 0}, 1);
         },
         [] {
             return Circle({2.01f, 0}, 1);
         }},
        {"circle beside a turned box", circleVsBox,
         [] {
             // The circle reaches x = 0.8. The turned box spans only to 0.5, so there is no
             // contact, although its unturned half-width of 1 would overlap.
             return Circle({1.3f, 0}, 0.5f);
         },
         [] {
             return Box({0, 0}, {2, 1}, turned(90));
         }},
        {"circle shape tested as a box", boxVsBox,
         [] {
             // Each mismatched-shape row expects no contact, even though the shapes overlap in
             // space.
             return Circle({0, 0}, 1);
         },
         [] {
             return Box({0, 0}, {1, 1});
         }},
        {"box shapes tested as circles", circleVsCircle,
         [] {
             return Box({0, 0}, {1, 1});
         },
         [] {
             return Box({0, 0}, {1, 1});
         }},
        {"box and circle the wrong way round", circleVsBox,
         [] {
             return Box({0, 0}, {1, 1});
         },
         [] {
             return Circle({0, 0}, 1);
         }},
        {"body without a shape", boxVsBox, bare,
         [] {
             return Box({0, 0}, {1, 1});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectNoContact(run(c.test, c.first(), c.second()));
    }
}

TEST(CollisionTests, ShapeOffsetsMoveTheCentresAndTheNormalFollowsThem)
{
    // The boxes' centres are swapped by the offset: the normal points from the first
    // shape's centre to the second's, not between the entities' positions, or a
    // body resting on a collider placed by an offset would be pushed through it.
    auto first = Box({0, 0}, {1, 1});
    // The offset moves the first box's centre to 0.5, past the second at 0.2. The overlap is 1 -
    // 0.3 = 0.7, and the contact point expected is 0.35.
    auto second = Box({0.2f, 0}, {1, 1});
    BodyOf(*first).collider.As<Corvantis::Physics::BoxCollider2D>()->offset = {0.5f, 0};
    const Manifold contact = run(boxVsBox, first, second);
    ASSERT_TRUE(contact.hit);
    EXPECT_EQ(contact.normal, glm::vec3(-1, 0, 0));
    EXPECT_NEAR(contact.depth, 0.7f, 1e-6f);
    EXPECT_NEAR(contact.contactPoint.x, 0.35f, 1e-6f);
}
