/*
 * Tests gizmo drags by driving them as the views window would. Each test builds a Viewport from
 * the editor camera, asks Layout::Of for the handles of one operation and space, and checks that
 * the press lands on the intended handle. It then starts a Drag there and feeds pointer positions
 * to Update. The expected matrix is worked out separately: for moves, through ViewportMapping's
 * screen-to-world mapping; for turns and scaling, from the angle or factor alone. Parameterised
 * suites cover moving, turning, scaling and world versus local space, and two plain tests cover a
 * pointer that cannot be followed and a handle that is not shown.
 */
#include "app/gui/gizmo/Drag.h"
#include "app/gui/gizmo/Layout.h"
#include "render/Camera.h"
#include "render/ViewportMapping.h"
#include "support/NamedCase.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>

using namespace Corvantis::GUI::Gizmo;

namespace {

// Grabs and pointer moves below are written as fractions of L in pixels, so the cases hold
// whatever length the layout uses; 0.6f * L lands partway along an axis handle.
constexpr float L = Layout::HandleLength;
// With a nonzero origin, screen and image coordinates differ by (100, 50), so a mapping that
// dropped the origin would miss every handle.
const glm::vec2 ImageOrigin(100.0f, 50.0f);

// The editor camera in its 2D mode over an 800 x 600 image at ImageOrigin.
Viewport orthographic(float zoom, glm::vec2 pan = glm::vec2(0.0f))
{
    Camera camera(800.0f, 600.0f, zoom);
    camera.pan = pan;
    // Viewport is filled in the order view, projection, origin, size.
    return Viewport{camera.GetViewMatrix(), camera.GetProjectionMatrix(), ImageOrigin, glm::vec2(800.0f, 600.0f)};
}

// The world point under a screen point as the views window maps it.
glm::vec2 screenToWorld(const Viewport& viewport, glm::vec2 screen)
{
    // ViewportMapping takes its arguments in a different order from Viewport (projection, view,
    // size, origin), so each field is passed by name here.
    return Corvantis::Graphics::ViewportMapping{viewport.projection, viewport.view, viewport.size, viewport.origin}
        .ScreenToWorld(screen);
}

glm::mat4 placed(glm::vec3 position, float degreesAboutZ = 0.0f, glm::vec3 scale = glm::vec3(1.0f))
{
    // Built as T * R * S: scale acts on the entity's own axes first, then the turn about z, then
    // the move, so column 3 holds the position.
    return glm::scale(
        glm::rotate(glm::translate(glm::mat4(1.0f), position), glm::radians(degreesAboutZ), glm::vec3(0, 0, 1)), scale);
}

// Presses `handle` at centre + grab (pixels), moves the pointer through `path`
// (pixels from the press) and returns the last matrix.
glm::mat4 drag(const Viewport& viewport, int operation, Space space, const glm::mat4& matrix, Handle handle,
               glm::vec2 grab, std::initializer_list<glm::vec2> path)
{
    // A failed EXPECT returns the start matrix unchanged, so one broken case reports its failure
    // and the test run goes on.
    const auto layout = Layout::Of(viewport, operation, space, matrix);
    EXPECT_TRUE(layout);
    if (!layout)
        return matrix;
    const glm::vec2 press = layout->ScreenCentre() + grab;
    // Checks the press really hits `handle`, so a result is never credited to a neighbouring
    // handle.
    EXPECT_EQ(layout->HitTest(press), handle) << "at " << press.x << ", " << press.y;
    auto started = Drag::Start(viewport, *layout, handle, press, matrix);
    EXPECT_TRUE(started);
    if (!started)
        return matrix;
    glm::mat4 result = matrix;
    // Each step is measured from the press, not from the previous step; only the last step's
    // matrix is returned.
    for (const glm::vec2& step : path)
        result = started->Update(viewport, press + step);
    return result;
}

void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// glm matrices are column-major: columns 0 to 2 are the scaled axes and column 3 is the position.
glm::vec3 column(const glm::mat4& matrix, int index) { return glm::vec3(matrix[index]); }

struct MoveCase : NamedCase {
    float zoom;
    glm::vec2 pan;
    Handle handle;
    // Where the handle is pressed, from the centre in pixels.
    glm::vec2 grab;
    glm::vec2 pointerMove;
    // Which of the pointer's world offset the handle lets through.
    glm::vec2 passes;
};

class TranslateDrag : public testing::TestWithParam<MoveCase> {};

TEST_P(TranslateDrag, MovesByTheWorldDistanceUnderThePointer)
{
    const MoveCase& c = GetParam();
    const Viewport viewport = orthographic(c.zoom, c.pan);
    // The start is offset from the pan by a multiple of zoom, like the tolerance below, so it sits
    // the same number of pixels from the view's centre at every zoom.
    const glm::mat4 start = placed(glm::vec3(c.pan, 0.0f) + glm::vec3(1.5f, -2.0f, 0.0f) * c.zoom);
    const glm::mat4 moved =
        drag(viewport, Translate, World, start, c.handle, c.grab, {c.pointerMove * 0.5f, c.pointerMove});

    const glm::vec2 press = *viewport.WorldToScreen(column(start, 3)) + c.grab;
    const glm::vec2 world = screenToWorld(viewport, press + c.pointerMove) - screenToWorld(viewport, press);
    // The world offset between the two screen points is masked by `passes`. For example, the X
    // arrow passes {1, 0}, so only the x part of the pointer's world offset moves the entity.
    const glm::vec3 expected = column(start, 3) + glm::vec3(world * c.passes, 0.0f);
    // Within a thousandth of a pixel.
    expectNear(column(moved, 3), expected, 1e-3f * c.zoom);
    // Only the place changes.
    expectNear(column(moved, 0), column(start, 0), 1e-6f);
    expectNear(column(moved, 1), column(start, 1), 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    AtSeveralZooms, TranslateDrag,
    testing::Values(
        MoveCase{"XArrowAtZoom0.01", 0.01f, {0, 0}, Handle::TranslateX, {0.6f * L, 0}, {37, 12}, {1, 0}},
        MoveCase{"YArrowAtZoom1", 1.0f, {0, 0}, Handle::TranslateY, {0, -0.6f * L}, {5, -40}, {0, 1}},
        MoveCase{"CentreAtZoom25", 25.0f, {0, 0}, Handle::TranslateScreen, {0, 0}, {-13, 22}, {1, 1}},
        MoveCase{
            "SquareAtZoom2.5Panned", 2.5f, {3, -4}, Handle::TranslatePlaneZ, {0.37f * L, -0.37f * L}, {30, 30}, {1, 1}},
        MoveCase{"XArrowTipAtZoom0.05Panned", 0.05f, {-7, 2}, Handle::TranslateX, {0.9f * L, 2}, {-120, 55}, {1, 0}}));

struct TurnCase : NamedCase {
    int operation;
    Handle handle;
    float radius;
    // Angles on screen (counter-clockwise, degrees) the pointer passes through.
    std::vector<float> path;
    float expectedDegrees;
};

class RotateDrag : public testing::TestWithParam<TurnCase> {};

TEST_P(RotateDrag, TurnsAboutTheCentreByTheAngleThePointerSweeps)
{
    const TurnCase& c = GetParam();
    const Viewport viewport = orthographic(0.02f);
    const glm::mat4 start = placed({2.0f, 1.0f, 0.0f}, 10.0f, {1.5f, 1.0f, 1.0f});
    const auto layout = Layout::Of(viewport, c.operation, World, start);
    ASSERT_TRUE(layout);
    const auto onRing = [&](float degrees) {
        const float a = glm::radians(degrees);
        // Screen y grows downward, so the sine is negated to make angles counter-clockwise on
        // screen. For example, 90 degrees lands at centre + (0, -radius * L), straight above the
        // centre.
        return layout->ScreenCentre() + glm::vec2(std::cos(a), -std::sin(a)) * (c.radius * L);
    };
    ASSERT_EQ(layout->HitTest(onRing(0.0f)), c.handle);
    auto turning = Drag::Start(viewport, *layout, c.handle, onRing(0.0f), start);
    ASSERT_TRUE(turning);
    glm::mat4 turned = start;
    for (const float degrees : c.path)
        turned = turning->Update(viewport, onRing(degrees));

    // Amount().x reports the swept angle in degrees.
    EXPECT_NEAR(turning->Amount().x, c.expectedDegrees, 0.01f);
    const glm::mat4 expected =
        glm::rotate(glm::mat4(1.0f), glm::radians(c.expectedDegrees), glm::vec3(0, 0, 1)) * glm::mat4(glm::mat3(start));
    for (int i = 0; i < 3; ++i)
        expectNear(column(turned, i), column(expected, i), 1e-4f);
    // Turning is about the centre, so the position stays put.
    expectNear(column(turned, 3), column(start, 3), 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    OnTheRings, RotateDrag,
    testing::Values(TurnCase{"ZRingQuarterTurn", Rotate, Handle::RotateZ, 1.0f, {30, 60, 90}, 90.0f},
                    TurnCase{"ZRingEighthBack", Rotate, Handle::RotateZ, 1.0f, {-20, -45}, -45.0f},
                    // Past half a turn: summed step by step, not folded back.
                    TurnCase{"ZRingThreeQuarters", Rotate, Handle::RotateZ, 1.0f, {60, 120, 180, 240, 270}, 270.0f},
                    TurnCase{"ScreenRingQuarterTurn", Rotate, Handle::RotateScreen, 1.2f, {45, 90}, 90.0f},
                    TurnCase{"ZRingAlone", RotateZ, Handle::RotateZ, 1.0f, {90}, 90.0f}));

struct ScaleCase : NamedCase {
    float startDegrees;
    Handle handle;
    glm::vec2 grab;
    glm::vec2 pointerMove;
    glm::vec3 expectedFactors;
};

class ScaleDrag : public testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleDrag, ScalesAlongTheEntitysOwnAxes)
{
    const ScaleCase& c = GetParam();
    const Viewport viewport = orthographic(0.1f);
    const glm::vec3 size(1.5f, 0.5f, 1.0f);
    const glm::mat4 start = placed({-3.0f, 4.0f, 0.0f}, c.startDegrees, size);
    // Whatever space is asked for, scaling uses the entity's own axes.
    const glm::mat4 scaled = drag(viewport, Scale, World, start, c.handle, c.grab, {c.pointerMove});

    // The same position and angle with the size multiplied, so scaling changes only the lengths of
    // the entity's own axes.
    const glm::mat4 expected = placed({-3.0f, 4.0f, 0.0f}, c.startDegrees, size * c.expectedFactors);
    for (int i = 0; i < 4; ++i)
        expectNear(column(scaled, i), column(expected, i), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    ByHandle, ScaleDrag,
    testing::Values(
        ScaleCase{"XDoubled", 0.0f, Handle::ScaleX, {0.6f * L, 0}, {L, 0}, {2, 1, 1}},
        ScaleCase{"YDoubled", 0.0f, Handle::ScaleY, {0, -0.6f * L}, {0, -L}, {1, 2, 1}},
        ScaleCase{"AllDoubled", 0.0f, Handle::ScaleUniform, {0, 0}, {L, 0}, {2, 2, 2}},
        ScaleCase{"AllHalved", 0.0f, Handle::ScaleUniform, {0, 0}, {-0.5f * L, 30}, {0.5f, 0.5f, 0.5f}},
        // Turned a quarter, the entity's x axis points up the screen.
        ScaleCase{"XOfATurnedEntityDoubled", 90.0f, Handle::ScaleX, {0, -0.6f * L}, {0, -L}, {2, 1, 1}},
        // Past the centre the size stops short of nothing instead of mirroring.
        ScaleCase{
            "XPastTheCentre", 0.0f, Handle::ScaleX, {0.6f * L, 0}, {-3.0f * L, 0}, {Drag::MinScaleFactor, 1, 1}}));

struct SpaceCase : NamedCase {
    Space space;
    Handle handle;
    glm::vec2 grab;
    // The world offset for a pointer move of (40, -25) pixels at zoom 1.
    glm::vec3 expectedOffset;
};

class SpaceOfARotatedEntity : public testing::TestWithParam<SpaceCase> {};

TEST_P(SpaceOfARotatedEntity, DecidesWhichWayAnAxisHandleMoves)
{
    const SpaceCase& c = GetParam();
    const Viewport viewport = orthographic(1.0f);
    // Turned a quarter: its own x axis is the world's y, its own y the world's -x.
    const glm::mat4 start = placed({10.0f, 20.0f, 0.0f}, 90.0f);
    // At zoom 1 the move (40, -25) is 40 world units right and 25 up. With the entity turned a
    // quarter, LocalX is grabbed above the centre and lets only the 25 upward units through,
    // giving a world offset of (0, 25, 0).
    const glm::mat4 moved = drag(viewport, Translate, c.space, start, c.handle, c.grab, {{40.0f, -25.0f}});
    expectNear(column(moved, 3), column(start, 3) + c.expectedOffset, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(WorldAndLocal, SpaceOfARotatedEntity,
                         testing::Values(SpaceCase{"WorldX", World, Handle::TranslateX, {0.6f * L, 0}, {40, 0, 0}},
                                         SpaceCase{"WorldY", World, Handle::TranslateY, {0, -0.6f * L}, {0, 25, 0}},
                                         SpaceCase{"LocalX", Local, Handle::TranslateX, {0, -0.6f * L}, {0, 25, 0}},
                                         SpaceCase{"LocalY", Local, Handle::TranslateY, {-0.6f * L, 0}, {40, 0, 0}}));

TEST(Drag, KeepsItsLastResultWhileThePointerCannotBeFollowed)
{
    // A perspective camera looking down -z from z = 5; the entity lies ahead.
    Camera camera(800.0f, 600.0f, 1.0f);
    camera.SetMode(1);
    const Viewport viewport{camera.GetViewMatrix(), camera.GetProjectionMatrix(), {0, 0}, {800, 600}};
    const glm::mat4 start = placed({0.0f, 0.0f, 0.0f});
    const auto layout = Layout::Of(viewport, Translate, World, start);
    ASSERT_TRUE(layout);
    const glm::vec2 press = layout->ScreenCentre() + glm::vec2(0.6f * L, 0.0f);
    auto moving = Drag::Start(viewport, *layout, Handle::TranslateX, press, start);
    ASSERT_TRUE(moving);
    const glm::mat4 moved = moving->Update(viewport, press + glm::vec2(50.0f, 0.0f));
    // A move to the right along the X arrow moves the entity toward +x in perspective too.
    EXPECT_GT(moved[3].x, 0.0f);
    // Matrices that no longer invert give no line of sight.
    Viewport broken = viewport;
    // An all-zero projection cannot be inverted, so Update keeps returning the matrix from its
    // last good step, compared exactly.
    broken.projection = glm::mat4(0.0f);
    EXPECT_EQ(moving->Update(broken, press + glm::vec2(90.0f, 0.0f)), moved);
}

TEST(Drag, RefusesAHandleTheLayoutDoesNotShow)
{
    const Viewport viewport = orthographic(1.0f);
    const auto layout = Layout::Of(viewport, Translate, World, glm::mat4(1.0f));
    ASSERT_TRUE(layout);
    // Seen straight down its axis, the z arrow is left out.
    EXPECT_FALSE(Drag::Start(viewport, *layout, Handle::TranslateZ, layout->ScreenCentre(), glm::mat4(1.0f)));
    EXPECT_FALSE(Drag::Start(viewport, *layout, Handle::RotateZ, layout->ScreenCentre(), glm::mat4(1.0f)));
}

} // namespace
