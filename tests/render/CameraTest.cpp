/*
 * Checks Camera's projection and view matrices and its state by mapping sample points through
 * them. transformed applies a matrix to a point and divides by w, so one helper serves both the
 * orthographic and perspective cases, and expectNear compares each axis within 1e-4. Tests set
 * public fields such as zoom, pan, position, yaw and pitch directly to reach cases that Zoom and
 * Pan alone would not.
 */
#include "render/Camera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
glm::vec3 transformed(const glm::mat4& matrix, const glm::vec3& point)
{
    const glm::vec4 result = matrix * glm::vec4(point, 1.0f);
    // Only a perspective projection leaves w other than 1; for view and orthographic matrices the
    // division changes nothing.
    return glm::vec3(result) / result.w;
}

void expectNear(const glm::vec3& actual, const glm::vec3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}
} // namespace

TEST(Camera, FreshOrthographicCameraShowsTheViewportTimesTheZoom)
{
    Camera camera(1920.0f, 1080.0f, 0.01f);
    const glm::mat4 clip = camera.GetProjectionMatrix() * camera.GetViewMatrix();
    // With a 1920 by 1080 viewport and zoom 0.01 the half extents are 960 × 0.01 = 9.6 and 540 ×
    // 0.01 = 5.4, so these points land on the clip corners.
    expectNear(transformed(clip, {9.6f, 5.4f, 0.0f}), {1.0f, 1.0f, 0.0f});
    expectNear(transformed(clip, {-9.6f, -5.4f, 0.0f}), {-1.0f, -1.0f, 0.0f});
    // Depth runs from -1000 to 1000 around the eye.
    expectNear(transformed(clip, {0.0f, 0.0f, 1000.0f}), {0.0f, 0.0f, -1.0f});

    // Panning moves the window over the world; a new size widens it.
    camera.Pan(9.6f, 0.0f, true, 0.0);
    // A raw pan of 9.6 plus a half width of 480 × 0.01 = 4.8 puts the right edge at 14.4.
    camera.SetViewportSize(960.0f, 1080.0f);
    expectNear(transformed(camera.GetProjectionMatrix() * camera.GetViewMatrix(), {14.4f, 0.0f, 0.0f}),
               {1.0f, 0.0f, 0.0f});
}

TEST(Camera, ZoomStepsAndStaysWithinItsBounds)
{
    Camera camera(100.0f, 100.0f, 1.0f);
    // One step up multiplies the zoom to 1.025; the negative step of 3 brings it back to 1.0 here,
    // and a zero step leaves it as it is.
    camera.Zoom(1.0f);
    EXPECT_FLOAT_EQ(camera.GetZoom(), 1.025f);
    camera.Zoom(-3.0f);
    EXPECT_FLOAT_EQ(camera.GetZoom(), 1.0f);
    camera.Zoom(0.0f);
    EXPECT_FLOAT_EQ(camera.GetZoom(), 1.0f);

    // At 2500 and at 0.01 a further step leaves the value exactly unchanged, so these are the zoom
    // bounds.
    camera.zoom = 2500.0f;
    camera.Zoom(1.0f);
    EXPECT_EQ(camera.GetZoom(), 2500.0f);
    camera.zoom = 0.01f;
    camera.Zoom(-1.0f);
    EXPECT_EQ(camera.GetZoom(), 0.01f);
}

TEST(Camera, RawPanIgnoresSensitivityAndFrameTime)
{
    Camera camera(100.0f, 100.0f, 1.0f);
    camera.Pan(2.0f, 3.0f, true, 0.5);
    EXPECT_EQ(camera.GetPan(), glm::vec2(2.0f, 3.0f));
    camera.Pan(10.0f, -10.0f, false, 0.5);
    // A non-raw pan scales by 0.3 and the frame time: 10 × 0.3 × 0.5 = 1.5, so x becomes 3.5 and y
    // 1.5.
    EXPECT_FLOAT_EQ(camera.GetPan().x, 2.0f + 10.0f * 0.3f * 0.5f);
    EXPECT_FLOAT_EQ(camera.GetPan().y, 3.0f - 10.0f * 0.3f * 0.5f);
}

TEST(Camera, ModesOtherThanPerspectiveResetPanAndZoom)
{
    Camera camera(1920.0f, 1080.0f, 0.01f);
    camera.Pan(5.0f, 5.0f, true, 0.0);
    camera.SetMode(3);
    EXPECT_EQ(camera.GetMode(), 3);
    EXPECT_EQ(camera.GetPan(), glm::vec2(0.0f));
    EXPECT_EQ(camera.GetZoom(), 1.0f);
    // Bottom view: from below, with world +z up on the screen.
    expectNear(transformed(camera.GetViewMatrix(), {0.0f, 0.0f, 5.0f}), {0.0f, 5.0f, -10.0f});

    camera.position = {1.0f, 2.0f, 3.0f};
    camera.Pan(7.0f, 8.0f, true, 0.0);
    camera.zoom = 4.0f;
    // Switching to perspective keeps pan, zoom and position as they were.
    camera.SetMode(1);
    EXPECT_EQ(camera.GetPan(), glm::vec2(7.0f, 8.0f));
    EXPECT_EQ(camera.GetZoom(), 4.0f);
    EXPECT_EQ(camera.position, glm::vec3(1.0f, 2.0f, 3.0f));
    // Perspective looks from the position along front: the eye maps to the origin.
    expectNear(transformed(camera.GetViewMatrix(), {1.0f, 2.0f, 3.0f}), {0.0f, 0.0f, 0.0f});
}

TEST(Camera, FixedViewsLookAtTheOriginAlongTheAxes)
{
    struct Case {
        int mode;
        glm::vec3 worldPoint;
        glm::vec3 viewPoint;
    };
    const Case cases[] = {
        {2, {0.0f, 0.0f, -5.0f}, {0.0f, 5.0f, -10.0f}}, // top: -z is up on the screen
        {3, {0.0f, 0.0f, 5.0f}, {0.0f, 5.0f, -10.0f}},
        {4, {0.0f, 5.0f, 1.0f}, {1.0f, 5.0f, -10.0f}}, // left: from -x, +z to the right
        {5, {0.0f, 5.0f, 1.0f}, {-1.0f, 5.0f, -10.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Camera camera(100.0f, 100.0f, 1.0f);
        // The pan given before SetMode is reset, and the pan written after it must not affect the
        // fixed views.
        camera.Pan(50.0f, 50.0f, true, 0.0);
        camera.SetMode(c.mode);
        camera.pan = {30.0f, 30.0f}; // the fixed views ignore the pan
        expectNear(transformed(camera.GetViewMatrix(), c.worldPoint), c.viewPoint);
    }
}

TEST(Camera, PerspectiveUsesTheFieldOfViewAndAspect)
{
    Camera camera(200.0f, 100.0f, 1.0f);
    camera.SetMode(1);
    camera.position = {0.0f, 0.0f, 0.0f};
    // A 45° vertical field of view at distance 10 gives a half height of 10 × tan 22.5°, about
    // 4.14; aspect 2 doubles the half width, so this point maps to the clip corner (1, 1).
    const float halfHeight = 10.0f * std::tan(glm::radians(45.0f) / 2.0f);
    const glm::mat4 clip = camera.GetProjectionMatrix() * camera.GetViewMatrix();
    const glm::vec3 corner = transformed(clip, {2.0f * halfHeight, halfHeight, -10.0f});
    EXPECT_NEAR(corner.x, 1.0f, 1e-4f);
    EXPECT_NEAR(corner.y, 1.0f, 1e-4f);
}

TEST(Camera, UpdateVectorsFollowsYawAndPitch)
{
    Camera camera(100.0f, 100.0f, 1.0f);
    // The default angles point front down -z, with right along +x and up along +y.
    camera.UpdateVectors();
    expectNear(camera.front, {0.0f, 0.0f, -1.0f});
    expectNear(camera.right, {1.0f, 0.0f, 0.0f});
    expectNear(camera.up, {0.0f, 1.0f, 0.0f});

    camera.yaw = 0.0f;
    camera.pitch = 45.0f;
    camera.UpdateVectors();
    // Yaw 0 and pitch 45° tilt front up between +x and +y; the expected right, (0, 0, 1), is front
    // × world up normalised, and up is right × front.
    expectNear(camera.front, {std::sqrt(0.5f), std::sqrt(0.5f), 0.0f});
    expectNear(camera.right, {0.0f, 0.0f, 1.0f});
    expectNear(camera.up, {-std::sqrt(0.5f), std::sqrt(0.5f), 0.0f});
}

TEST(Camera, UnknownModeProjectsWithIdentityAndViewsWithThePan)
{
    Camera camera(100.0f, 100.0f, 1.0f);
    camera.SetMode(7);
    camera.Pan(3.0f, -4.0f, true, 0.0);
    // An unknown mode gives an identity projection, and its view shifts by minus the pan, so the
    // panned point maps to x and y 0 with z unchanged.
    EXPECT_EQ(camera.GetProjectionMatrix(), glm::mat4(1.0f));
    expectNear(transformed(camera.GetViewMatrix(), {3.0f, -4.0f, 2.0f}), {0.0f, 0.0f, 2.0f});
}
