/*
 * Checks the gizmo's screen layout. Layout::Of builds a layout from a Viewport, an operation mask,
 * a space and an entity matrix, or returns nothing. The hit cases put the pointer at pixel offsets
 * from ScreenCentre and expect the named handle, and each case is repeated at three zooms of the
 * flat orthographic camera. Other cases count which handles are kept for a head-on view and an
 * angled view. The last test shows that matrices or projections that cannot be projected yield no
 * layout.
 */
#include "app/gui/gizmo/Layout.h"
#include "render/Camera.h"
#include "support/NamedCase.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace Corvantis::GUI::Gizmo;

namespace {

// Offsets below are written as fractions of this length, so they stay valid if the handle length
// changes.
constexpr float L = Layout::HandleLength;

// The image sits at (20, 40) on screen rather than at the origin, so the hit tests also cover the
// offset between screen and image coordinates.
Viewport viewOf(const Camera& camera)
{
    return Viewport{camera.GetViewMatrix(),
                    camera.GetProjectionMatrix(),
                    {20.0f, 40.0f},
                    {camera.viewportWidth, camera.viewportHeight}};
}

Viewport orthographic(float zoom) { return viewOf(Camera(800.0f, 600.0f, zoom)); }

// Sorting makes the comparison independent of the order Shapes lists them in. A handle drawn by
// two shapes would appear twice.
std::vector<Handle> handlesOf(const Layout& layout)
{
    std::vector<Handle> handles;
    for (const Shape& shape : layout.Shapes())
        handles.push_back(shape.handle);
    std::sort(handles.begin(), handles.end());
    return handles;
}

struct HitCase : NamedCase {
    int operation;
    Space space;
    float degreesAboutZ;
    // From the gizmo's centre, in pixels.
    glm::vec2 offset;
    Handle expected;
};

class HitTest : public testing::TestWithParam<HitCase> {};

TEST_P(HitTest, FindsTheHandleUnderThePointer)
{
    const HitCase& c = GetParam();
    // The entity sits at (1, 2, 0) and is turned about z. Offsets are taken from ScreenCentre, so
    // the translation does not change which handle is hit.
    const glm::mat4 matrix = glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(1.0f, 2.0f, 0.0f)),
                                         glm::radians(c.degreesAboutZ), glm::vec3(0, 0, 1));
    // The handles keep their size on screen at any zoom.
    for (const float zoom : {0.01f, 1.0f, 300.0f}) {
        const auto layout = Layout::Of(orthographic(zoom), c.operation, c.space, matrix);
        ASSERT_TRUE(layout);
        EXPECT_EQ(layout->HitTest(layout->ScreenCentre() + c.offset), c.expected) << "zoom " << zoom;
    }
}

INSTANTIATE_TEST_SUITE_P(
    InTheTwoDimensionalView, HitTest,
    testing::Values(HitCase{"TranslateCentre", Translate, World, 0, {0, 0}, Handle::TranslateScreen},
                    HitCase{"XArrow", Translate, World, 0, {0.6f * L, 3}, Handle::TranslateX},
                    HitCase{"XArrowTip", Translate, World, 0, {L + 5, 0}, Handle::TranslateX},
                    HitCase{"YArrow", Translate, World, 0, {-3, -0.8f * L}, Handle::TranslateY},
                    HitCase{"XYSquare", Translate, World, 0, {0.4f * L, -0.4f * L}, Handle::TranslatePlaneZ},
                    HitCase{"BesideTheSquare", Translate, World, 0, {0.6f * L, -0.6f * L}, Handle::None},
                    HitCase{"BehindTheXArrow", Translate, World, 0, {-0.6f * L, 0}, Handle::None},
                    HitCase{"FarAway", Translate, World, 0, {1.5f * L, 0}, Handle::None},
                    // Turned an eighth: world axes stay put, local ones turn with the entity.
                    HitCase{"WorldXOfATurnedEntity", Translate, World, 45, {0.6f * L, 0}, Handle::TranslateX},
                    HitCase{"LocalXNotWhereWorldXIs", Translate, Local, 45, {0.6f * L, 0}, Handle::None},
                    HitCase{"LocalXOfATurnedEntity", Translate, Local, 45, {0.5f * L, -0.5f * L}, Handle::TranslateX},
                    HitCase{"ZRing", Rotate, World, 0, {0, -L}, Handle::RotateZ},
                    HitCase{"ScreenRing", Rotate, World, 0, {-1.2f * L, 0}, Handle::RotateScreen},
                    HitCase{"InsideTheRings", Rotate, World, 0, {0.5f * L, 0}, Handle::None},
                    HitCase{"ScaleCentre", Scale, World, 0, {0, 0}, Handle::ScaleUniform},
                    HitCase{"ScaleX", Scale, World, 0, {0.9f * L, 0}, Handle::ScaleX},
                    // Scaling follows the entity's own axes in either space.
                    HitCase{"ScaleXOfATurnedEntity", Scale, World, 90, {0, -0.9f * L}, Handle::ScaleX},
                    HitCase{"XAloneHasNoCentre", TranslateX, World, 0, {0, 0}, Handle::None}));

TEST(Layout, LeavesOutHandlesSeenEndOnAndShowsThemFromAside)
{
    // Straight down the z axis: no z arrow, no squares or rings seen edge-on.
    const auto flat = Layout::Of(orthographic(1.0f), Translate | Rotate, World, glm::mat4(1.0f));
    ASSERT_TRUE(flat);
    EXPECT_EQ(handlesOf(*flat),
              (std::vector<Handle>{Handle::TranslateX, Handle::TranslateY, Handle::TranslatePlaneZ,
                                   Handle::TranslateScreen, Handle::RotateZ, Handle::RotateScreen}));

    // The flying camera, moved aside and up and turned back at the origin, sees all.
    Camera camera(800.0f, 600.0f, 1.0f);
    camera.SetMode(1);
    camera.position = {4.0f, 3.0f, 6.0f};
    camera.yaw = -123.7f;
    camera.pitch = -22.6f;
    camera.UpdateVectors();
    // The yaw and pitch are used as given. Only the count is checked: five more handles than the
    // six kept head-on.
    const auto aside = Layout::Of(viewOf(camera), Translate | Rotate, World, glm::mat4(1.0f));
    ASSERT_TRUE(aside);
    EXPECT_EQ(handlesOf(*aside).size(), 11u);
}

TEST(Layout, IsNotMadeForWhatCannotBeShown)
{
    Camera camera(800.0f, 600.0f, 1.0f);
    camera.SetMode(1);
    // Behind the flying camera at z = 5.
    EXPECT_FALSE(
        Layout::Of(viewOf(camera), Translate, World, glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, 9.0f))));
    // A NaN in the translation and an infinite projection entry both leave the gizmo with no
    // usable screen position, and Of returns nothing for either.
    glm::mat4 broken(1.0f);
    broken[3].x = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(Layout::Of(orthographic(1.0f), Translate, World, broken));
    Viewport flattened = orthographic(1.0f);
    flattened.projection[0][0] = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(Layout::Of(flattened, Translate, World, glm::mat4(1.0f)));
}

} // namespace
