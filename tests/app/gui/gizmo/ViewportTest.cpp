/*
 * Checks the Viewport's mapping between world and screen. WorldToScreen and ScreenRay must agree
 * for three camera modes, points behind a perspective viewer get no screen position, and Intersect
 * finds where a ray meets a plane.
 */
#include "app/gui/gizmo/Viewport.h"
#include "render/Camera.h"

#include <gtest/gtest.h>

using namespace Corvantis::GUI::Gizmo;

namespace {

Viewport viewOf(const Camera& camera)
{
    return Viewport{camera.GetViewMatrix(), camera.GetProjectionMatrix(), {35.0f, 70.0f}, {640.0f, 480.0f}};
}

// Gives the perpendicular distance from the point to the line. It is correct only for a unit
// direction, which the test asserts first.
float distanceToRay(const Ray& ray, const glm::vec3& point)
{
    const glm::vec3 offset = point - ray.origin;
    return glm::length(offset - ray.direction * glm::dot(offset, ray.direction));
}

TEST(Viewport, TheLineOfSightThroughAPointsImagePassesThroughThePoint)
{
    Camera flat(640.0f, 480.0f, 0.05f);
    flat.pan = {3.0f, -1.0f};
    Camera flying(640.0f, 480.0f, 1.0f);
    flying.SetMode(1);
    flying.position = {1.0f, 2.0f, 8.0f};
    flying.yaw = -100.0f;
    flying.pitch = -10.0f;
    flying.UpdateVectors();
    Camera top(640.0f, 480.0f, 1.0f);
    top.SetMode(2);

    for (const Camera* camera : {&flat, &flying, &top}) {
        const Viewport viewport = viewOf(*camera);
        for (const glm::vec3 point : {glm::vec3(3.0f, -1.0f, 0.0f), glm::vec3(4.0f, 0.5f, -2.0f)}) {
            const auto screen = viewport.WorldToScreen(point);
            ASSERT_TRUE(screen);
            const auto ray = viewport.ScreenRay(*screen);
            ASSERT_TRUE(ray);
            EXPECT_NEAR(glm::length(ray->direction), 1.0f, 1e-5f);
            EXPECT_LT(distanceToRay(*ray, point), 1e-3f) << "camera mode " << camera->mode;
        }
    }
    // The image's top-left corner is the top-left of the view, y down on screen.
    const auto corner = viewOf(flat).ScreenRay({35.0f, 70.0f});
    ASSERT_TRUE(corner);
    // The flat camera uses 0.05 units per pixel and a pan of (3, -1). The top-left corner is 320
    // pixels left of and 240 pixels above the centre, so x = 3 - 16 = -13 and y = -1 + 12 = 11.
    EXPECT_NEAR(corner->origin.x, 3.0f - 320.0f * 0.05f, 1e-4f);
    EXPECT_NEAR(corner->origin.y, -1.0f + 240.0f * 0.05f, 1e-4f);
}

TEST(Viewport, PointsBehindTheViewerAreNotShown)
{
    Camera flying(640.0f, 480.0f, 1.0f);
    flying.SetMode(1);
    // A point level with the camera at z = 5 is refused, as is one behind it. The point at z = 4,
    // in front, is kept.
    EXPECT_FALSE(viewOf(flying).WorldToScreen({0.0f, 0.0f, 6.0f}));
    EXPECT_FALSE(viewOf(flying).WorldToScreen({0.0f, 0.0f, 5.0f}));
    EXPECT_TRUE(viewOf(flying).WorldToScreen({0.0f, 0.0f, 4.0f}));
}

TEST(Viewport, ARayMeetsAPlaneUnlessItRunsAlongIt)
{
    const Ray down{{1.0f, 2.0f, 10.0f}, {0.0f, 0.0f, -1.0f}};
    const auto hit = Viewport::Intersect(down, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, 1.0f});
    ASSERT_TRUE(hit);
    // Exact equality holds because the ray runs straight down from z = 10 to z = 3, a distance of
    // 7.
    EXPECT_EQ(*hit, glm::vec3(1.0f, 2.0f, 3.0f));
    // The ray runs parallel to the plane x = 0, since its direction is at right angles to the
    // plane's normal.
    EXPECT_FALSE(Viewport::Intersect(down, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}));
}

} // namespace
