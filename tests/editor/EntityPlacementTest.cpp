/*
 * Checks that EntityPlacement::SetWorldMatrix turns a world matrix into a stored placement for a
 * child under a moved, turned and scaled parent. The fixture builds that parent, its one child and
 * a 2D camera viewport. The drag tests lay a gizmo over the child's world matrix with Layout::Of,
 * press a handle and move the pointer through Drag, then hand the resulting matrix to
 * SetWorldMatrix. After parent->UpdateTransform rebuilds the child, they compare its matrix,
 * screen position or stored values with what was asked. The last test feeds matrices that cannot
 * be stored and expects a refusal that leaves the stored position as it was.
 */
#include "editor/EntityPlacement.h"
#include "app/gui/gizmo/Drag.h"
#include "app/gui/gizmo/Layout.h"
#include "render/Camera.h"
#include "scene/Entity.h"
#include "support/NamedCase.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <limits>
#include <memory>

using Corvantis::ECS::Transform;
using Corvantis::Editor::EntityPlacement;
using namespace Corvantis::GUI::Gizmo;

namespace {

constexpr float Zoom = 0.05f;
constexpr float L = Layout::HandleLength;

// Compares each component against the same absolute tolerance; it is used both on matrix columns
// and on position and rotation vectors.
void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A parent moved, turned a quarter and scaled twice, with one child of its own
// placement; the 2D camera over an 800 x 600 image.
class ChildPlacement : public testing::Test {
protected:
    void SetUp() override
    {
        parent->SetPosition({5.0f, 2.0f, 0.0f});
        parent->SetRotation({0.0f, 0.0f, 90.0f});
        parent->SetScale({2.0f, 2.0f, 1.0f});
        child->SetPosition({1.0f, 0.5f, 0.0f});
        child->SetRotation({0.0f, 0.0f, 30.0f});
        parent->AddChild(parent, child);
        // The child's model matrix is built here, after AddChild, so childWorld already includes
        // the parent's move, turn and scale when a test first reads it.
        parent->UpdateTransform();
    }

    // Returns a reference into the Transform component, so a read made after UpdateTransform sees
    // the rebuilt matrix; it assumes the child has that component.
    glm::mat4& childWorld() { return child->GetComponent<Transform>()->model; }

    std::shared_ptr<Entity> parent = std::make_shared<Entity>("Parent", true);
    std::shared_ptr<Entity> child = std::make_shared<Entity>("Child", true);
    Camera camera{800.0f, 600.0f, Zoom};
    // The viewport starts at {0, 0} and has the camera's 800 x 600 size, so screen points from
    // Layout and WorldToScreen share one pixel space.
    Viewport viewport{camera.GetViewMatrix(), camera.GetProjectionMatrix(), {0, 0}, {800, 600}};
};

// The operation goes to Layout::Of; grab is the press offset from the gizmo's screen centre;
// handle is what that press must hit; pointerMove is added to the press for the single Update.
struct ChildDragCase : NamedCase {
    int operation;
    Handle handle;
    glm::vec2 grab;
    glm::vec2 pointerMove;
};

class ChildDrag : public ChildPlacement, public testing::WithParamInterface<ChildDragCase> {};

TEST_P(ChildDrag, TheChildLandsWhereTheGizmoPutIt)
{
    const ChildDragCase& c = GetParam();
    const glm::mat4 before = childWorld();
    const auto layout = Layout::Of(viewport, c.operation, World, before);
    ASSERT_TRUE(layout);
    const glm::vec2 press = layout->ScreenCentre() + c.grab;
    // If the grab offset misses the intended handle, the test stops here rather than dragging some
    // other handle.
    ASSERT_EQ(layout->HitTest(press), c.handle);
    auto drag = Drag::Start(viewport, *layout, c.handle, press, before);
    ASSERT_TRUE(drag);
    const glm::mat4 wanted = drag->Update(viewport, press + c.pointerMove);

    ASSERT_TRUE(EntityPlacement::SetWorldMatrix(*child, wanted));
    // Rebuilt from the stored placement under the parent, the child's matrix is the
    // one the gizmo asked for.
    parent->UpdateTransform();
    // Only the x, y and z parts of each of the four columns are compared; the fourth row is left
    // out by the vec3 conversion.
    for (int i = 0; i < 4; ++i)
        expectNear(glm::vec3(childWorld()[i]), glm::vec3(wanted[i]), 1e-4f);
    // The parent's own position is unchanged, so SetWorldMatrix wrote only to the child.
    EXPECT_EQ(parent->GetPosition(), glm::vec3(5.0f, 2.0f, 0.0f));
}

// The X arrow is pressed 0.6 handle lengths from the centre, the centre handle at the centre
// itself, and the Z ring one handle length off along y.
INSTANTIATE_TEST_SUITE_P(
    UnderAMovedTurnedParent, ChildDrag,
    testing::Values(ChildDragCase{"XArrow", Translate, Handle::TranslateX, {0.6f * L, 0}, {40, 17}},
                    ChildDragCase{"Centre", Translate, Handle::TranslateScreen, {0, 0}, {-25, -60}},
                    ChildDragCase{"ZRing", Rotate, Handle::RotateZ, {0, -L}, {-L, L}}));

TEST_F(ChildPlacement, ADraggedChildFollowsThePointer)
{
    const glm::mat4 before = childWorld();
    const auto layout = Layout::Of(viewport, Translate, World, before);
    ASSERT_TRUE(layout);
    const glm::vec2 press = layout->ScreenCentre();
    auto drag = Drag::Start(viewport, *layout, Handle::TranslateScreen, press, before);
    ASSERT_TRUE(drag);
    // The centre handle is dragged by (80, -30) pixels; the refused-or-stored result must be
    // stored for the checks below.
    ASSERT_TRUE(EntityPlacement::SetWorldMatrix(*child, drag->Update(viewport, press + glm::vec2(80.0f, -30.0f))));

    // Column 3 of the model matrix is the child's world origin, projected back to the screen to
    // see where it landed.
    const auto landed = viewport.WorldToScreen(glm::vec3(childWorld()[3]));
    ASSERT_TRUE(landed);
    EXPECT_NEAR(landed->x, press.x + 80.0f, 1e-2f);
    EXPECT_NEAR(landed->y, press.y - 30.0f, 1e-2f);
    // Stored relative to the parent: a quarter turn and twice the size away.
    expectNear(child->GetPosition(), glm::vec3(1.0f + 30.0f * Zoom / 2.0f, 0.5f - 80.0f * Zoom / 2.0f, 0.0f), 1e-4f);
    // With Zoom 0.05, the expected stored position above works out to (1.75, -1.5, 0), since the
    // parent's quarter turn and doubled scale map the screen move back into its space; a translate
    // drag leaves the 30-degree turn unchanged.
    expectNear(child->GetRotation(), glm::vec3(0.0f, 0.0f, 30.0f), 1e-3f);
}

TEST_F(ChildPlacement, RefusesWhatCannotBeStoredAndKeepsThePlacement)
{
    const glm::mat4 before = childWorld();
    glm::mat4 notANumber = before;
    // A NaN in the translation column is refused.
    notANumber[3].x = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(EntityPlacement::SetWorldMatrix(*child, notANumber));
    // A zero x scale makes the matrix singular, and it is refused too.
    EXPECT_FALSE(EntityPlacement::SetWorldMatrix(*child, glm::scale(before, glm::vec3(0.0f, 1.0f, 1.0f))));
    // A parent flattened to nothing leaves no placement under it to find.
    parent->SetScale({0.0f, 2.0f, 1.0f});
    // With x scaled to zero, the parent's world matrix has no inverse, so even the child's own
    // earlier matrix cannot be expressed under it.
    parent->UpdateTransform();
    EXPECT_FALSE(EntityPlacement::SetWorldMatrix(*child, before));
    // After three refusals the position set in SetUp is still in place.
    EXPECT_EQ(child->GetPosition(), glm::vec3(1.0f, 0.5f, 0.0f));

    Entity bare("Bare", false);
    // Unlike the fixture's entities, this one is built with false, and SetWorldMatrix refuses it.
    EXPECT_FALSE(EntityPlacement::SetWorldMatrix(bare, before));
}

} // namespace
