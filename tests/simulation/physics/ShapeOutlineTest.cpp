/*
 * Checks that 2D box and circle colliders turn a transform into world-space outline points, and
 * that they stroke those points through a world-to-screen mapping the caller supplies. One helper
 * builds transforms turned about z. Another compares point lists: x and y within a small
 * tolerance, depth exactly. The drawing test collects the vertices a headless GUI overlay received
 * and checks their colour, alpha and extent in pixels.
 */
#include "simulation/physics/BoxCollider2D.h"
#include "simulation/physics/CircleCollider2D.h"

#include "support/ImGuiHeadless.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <vector>

using Corvantis::ECS::Transform;

namespace {
// Only position and rotation are set; every other member keeps the value Transform gives it by
// default.
Transform placed(glm::vec3 position, float degreesAboutZ)
{
    Transform transform;
    transform.position = position;
    transform.rotation = glm::angleAxis(glm::radians(degreesAboutZ), glm::vec3(0, 0, 1));
    return transform;
}

// Sizes must match before indexing, so a short list stops the check instead of reading past its
// end.
void expectPoints(const std::vector<glm::vec3>& points, const std::vector<glm::vec3>& expected)
{
    ASSERT_EQ(points.size(), expected.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i].x, expected[i].x, 1e-5f) << "point " << i;
        EXPECT_NEAR(points[i].y, expected[i].y, 1e-5f) << "point " << i;
        EXPECT_EQ(points[i].z, expected[i].z) << "point " << i;
    }
}
} // namespace

TEST(ShapeOutline, BoxCornersTurnAboutTheCentre)
{
    const Corvantis::Physics::BoxCollider2D box({2, 1}, {0, 0});
    // Corners of the 2 x 1 box about its centre are (-1,-0.5), (1,-0.5), (1,0.5), (-1,0.5). A 90
    // degree turn maps (x,y) to (-y,x), giving (0.5,-1), (0.5,1), (-0.5,1), (-0.5,-1). Adding the
    // position (1,1) gives the expected points; the position's depth of 4 does not appear in them.
    expectPoints(box.Outline(placed({1, 1, 4}, 90)), {{1.5f, 0, 0}, {1.5f, 2, 0}, {0.5f, 2, 0}, {0.5f, 0, 0}});
    // Unturned, with an offset; the unset all-zero rotation counts as unturned.
    const Corvantis::Physics::BoxCollider2D shifted({2, 1}, {1, -1});
    Transform unset;
    unset.position = {0, 0, 0};
    // The offset (1,-1) moves every corner: (-1,-0.5) + (1,-1) = (0,-1.5), and so on around the
    // box.
    expectPoints(shifted.Outline(unset), {{0, -1.5f, 0}, {2, -1.5f, 0}, {2, -0.5f, 0}, {0, -0.5f, 0}});
}

TEST(ShapeOutline, CircleHas32PointsAtTheEntitysDepthAndDoesNotTurn)
{
    const Corvantis::Physics::CircleCollider2D circle(1, {0, 0});
    // The transform is turned 45 degrees, yet the first point still lies along +x, so the circle's
    // outline ignores rotation.
    const auto points = circle.Outline(placed({0, 0, 2}, 45));
    ASSERT_EQ(points.size(), 32u);
    EXPECT_NEAR(points[0].x, 1, 1e-6f);
    EXPECT_NEAR(points[0].y, 0, 1e-6f);
    // With 32 points evenly spaced, point 8 is a quarter turn from point 0, which puts it at (0,1)
    // on a unit circle.
    EXPECT_NEAR(points[8].x, 0, 1e-6f);
    EXPECT_NEAR(points[8].y, 1, 1e-6f);
    for (const glm::vec3& point : points) {
        EXPECT_EQ(point.z, 2.0f);
        EXPECT_NEAR(std::hypot(point.x, point.y), 1.0f, 1e-6f);
    }
    const Corvantis::Physics::CircleCollider2D offset(0.5f, {3, 1});
    // The centre is position (1,1) plus offset (3,1), giving (4,2); the first point lies one
    // radius of 0.5 along +x, at x = 4.5.
    EXPECT_NEAR(offset.Outline(placed({1, 1, 0}, 0))[0].x, 4.5f, 1e-6f);
}

// The mapping to the screen is the caller's; the shape strokes the mapped points.
TEST(ShapeOutline, DebugDrawStrokesTheMappedOutlineInItsColour)
{
    ImGuiHeadless gui;
    // 100 pixels per world unit, the world origin at pixel (400,300), and y flipped so that up in
    // the world is up on screen.
    const auto toScreen = [](const glm::vec3& world) { return ImVec2(400 + world.x * 100, 300 - world.y * 100); };
    const Corvantis::Physics::BoxCollider2D box({2, 1}, {0, 0});
    const Corvantis::Physics::CircleCollider2D circle(1, {0, 0});
    const Transform origin = placed({0, 0, 0}, 0);

    // Draws one shape at the origin under the given global alpha and returns only the overlay
    // vertices that drawing produced.
    const auto drawn = [&](const Corvantis::Physics::ShapeData2D& shape, float alpha) {
        return gui.OverlayVertices(alpha, [&] { shape.DebugDraw({0, 0}, origin, toScreen); });
    };

    const auto boxVertices = drawn(box, 1.0f);
    ASSERT_FALSE(boxVertices.empty());
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const ImDrawVert& vertex : boxVertices) {
        EXPECT_EQ(vertex.col & 0x00ffffff, 0x0000ff00u); // green
        minX = std::min(minX, vertex.pos.x);
        maxX = std::max(maxX, vertex.pos.x);
        minY = std::min(minY, vertex.pos.y);
        maxY = std::max(maxY, vertex.pos.y);
    }
    // Corners at 300..500 x 250..350, stroked 2 pixels wide.
    EXPECT_NEAR(minX, 299, 1.5f);
    EXPECT_NEAR(maxX, 501, 1.5f);
    EXPECT_NEAR(minY, 249, 1.5f);
    EXPECT_NEAR(maxY, 351, 1.5f);

    const auto circleVertices = drawn(circle, 0.5f);
    ASSERT_FALSE(circleVertices.empty());
    for (const ImDrawVert& vertex : circleVertices) {
        EXPECT_EQ(vertex.col & 0x00ffffff, 0x00ffff00u); // cyan
        EXPECT_LE(vertex.col >> 24, 0x80u); // halved by the global alpha
        // The unit circle maps to a radius of 100 pixels about (400,300); the 2 pixel allowance
        // covers the stroke's width.
        EXPECT_NEAR(std::hypot(vertex.pos.x - 400, vertex.pos.y - 300), 100, 2.0f);
    }
}
