/*
 * ViewportMapping holds a camera's projection and view matrices with an image size and screen
 * origin, and converts between screen pixels and world points. mappingOf fills one from a Camera.
 * The tests check that screen points go to the world and back at several zooms, sizes, offsets and
 * pans. They also check that the image centre is the camera's pan with screen y growing downwards,
 * and that a point whose clip w is zero still gets a finite screen position.
 */
#include "render/ViewportMapping.h"
#include "render/Camera.h"

#include <gtest/gtest.h>

using Corvantis::Graphics::ViewportMapping;

namespace {
// Copies the camera's matrices at the moment of the call; later changes to the camera do not reach
// the mapping.
ViewportMapping mappingOf(const Camera& camera, glm::vec2 size, glm::vec2 origin)
{
    ViewportMapping mapping;
    mapping.projection = camera.GetProjectionMatrix();
    mapping.view = camera.GetViewMatrix();
    mapping.size = size;
    mapping.origin = origin;
    return mapping;
}
} // namespace

TEST(ViewportMapping, ScreenPointsRoundTripThroughTheWorldAtEveryZoomAndImageSize)
{
    const struct {
        float zoom;
        glm::vec2 size;
        glm::vec2 origin;
        glm::vec2 pan;
    } cases[] = {
        {0.01f, {1920.0f, 1080.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}},
        {0.01f, {1011.0f, 719.0f}, {763.0f, 137.0f}, {3.5f, -2.0f}},
        {1.0f, {640.0f, 480.0f}, {12.0f, 40.0f}, {-100.0f, 50.0f}},
        {0.25f, {1.0f, 1.0f}, {300.0f, 200.0f}, {0.0f, 0.0f}},
        {37.5f, {333.0f, 1200.0f}, {5.0f, 5.0f}, {1e4f, -1e4f}},
    };
    for (const auto& c : cases) {
        Camera camera(c.size.x, c.size.y, c.zoom);
        camera.pan = c.pan;
        const ViewportMapping mapping = mappingOf(camera, c.size, c.origin);
        // Each point is a fraction of the image from its top-left corner, shifted by the origin.
        for (const glm::vec2 fraction : {glm::vec2(0.0f), glm::vec2(0.5f), glm::vec2(1.0f), glm::vec2(0.1f, 0.9f)}) {
            const glm::vec2 screen = c.origin + fraction * c.size;
            const glm::vec2 world = mapping.ScreenToWorld(screen);
            const glm::vec2 back = mapping.WorldToScreen(glm::vec3(world, 0.0f));
            // Scales with the longest side: 1.92 pixels for a 1920-wide image, 0.001 for a 1 x 1
            // one.
            const float tolerance = 1e-3f * std::max(1.0f, std::max(c.size.x, c.size.y));
            EXPECT_NEAR(back.x, screen.x, tolerance) << "zoom " << c.zoom << " size " << c.size.x;
            EXPECT_NEAR(back.y, screen.y, tolerance) << "zoom " << c.zoom << " size " << c.size.x;
        }
    }
}

TEST(ViewportMapping, TheImageCentreIsThePanAndScreenYGrowsDownwards)
{
    Camera camera(800.0f, 600.0f, 0.5f);
    camera.pan = glm::vec2(10.0f, 20.0f);
    const ViewportMapping mapping = mappingOf(camera, {800.0f, 600.0f}, {100.0f, 50.0f});

    // Origin (100, 50) plus half of 800 x 600 is (500, 350), the image's centre.
    const glm::vec2 centre = mapping.ScreenToWorld({500.0f, 350.0f});
    EXPECT_NEAR(centre.x, 10.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 20.0f, 1e-3f);
    // Half the image is 400 pixels of 0.5 world units each.
    const glm::vec2 topLeft = mapping.ScreenToWorld({100.0f, 50.0f});
    EXPECT_NEAR(topLeft.x, 10.0f - 200.0f, 1e-2f);
    EXPECT_NEAR(topLeft.y, 20.0f + 150.0f, 1e-2f);
    // At 0.5 world units per pixel, one world unit up is two pixels up, so y goes from 350 to 348.
    const glm::vec2 above = mapping.WorldToScreen({10.0f, 21.0f, 0.0f});
    EXPECT_NEAR(above.x, 500.0f, 1e-3f);
    EXPECT_NEAR(above.y, 348.0f, 1e-3f);
}

TEST(ViewportMapping, APointOnThePerspectiveEyePlaneIsMappedWithoutDivision)
{
    Camera camera(800.0f, 600.0f, 1.0f);
    camera.SetMode(static_cast<int>(CameraMode::Perspective));
    const ViewportMapping mapping = mappingOf(camera, {800.0f, 600.0f}, {0.0f, 0.0f});
    // The eye sits at z = 5 looking down -z: the plane z = 5 has clip w = 0.
    const glm::vec2 screen = mapping.WorldToScreen({1.0f, 0.0f, 5.0f});
    EXPECT_TRUE(std::isfinite(screen.x) && std::isfinite(screen.y));
    const glm::vec4 clip = mapping.projection * mapping.view * glm::vec4(1.0f, 0.0f, 5.0f, 1.0f);
    EXPECT_EQ(clip.w, 0.0f);
    // The expected values apply the screen formula to clip x and y directly, with no division by
    // w.
    EXPECT_FLOAT_EQ(screen.x, (clip.x * 0.5f + 0.5f) * 800.0f);
    EXPECT_FLOAT_EQ(screen.y, (1.0f - (clip.y * 0.5f + 0.5f)) * 600.0f);
}
