/*
 * Drives the Manipulator returned by Get through a headless GUI context, frame by frame, to check
 * pointer handling end to end. Each frame calls BeginFrame, then opens the full-size window
 * "Scene". While `shown` is set, it passes the viewport, operation and matrix to Manipulate, which
 * draws into the window's draw list and edits `matrix` in place. The fixture counts frames whose
 * Manipulate call returned true and latches whether IsUsing was ever seen. Tests query the same
 * Get() object afterwards for IsUsing, IsOver and ActiveHandle.
 */
#include "app/gui/gizmo/Manipulator.h"
#include "app/gui/gizmo/Layout.h"
#include "app/gui/gizmo/Painter.h"
#include "render/Camera.h"
#include "support/ImGuiHeadless.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>

using namespace Corvantis::GUI::Gizmo;

namespace {

constexpr float L = Layout::HandleLength;
// With an identity view, one screen pixel is this many world units, so a 50-pixel drag moves the
// matrix by 50 * 0.02 = 1 unit.
constexpr float Zoom = 0.02f;

// The scene image fills the window "Scene" (800 x 600 at the origin); the gizmo
// of `matrix` is drawn over it every frame in which `shown` is set.
class ManipulatorTest : public testing::Test {
protected:
    // Two frames run first so the window exists before any pointer input.
    void SetUp() override { gui.Frames(2, body); }

    void frame()
    {
        Manipulator::Get().BeginFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(800, 600));
        ImGui::Begin("Scene", nullptr, ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoTitleBar);
        if (shown) {
            changedFrames +=
                Manipulator::Get().Manipulate(viewport, operation, World, matrix, *ImGui::GetWindowDrawList()) ? 1 : 0;
            usingSeen = usingSeen || Manipulator::Get().IsUsing();
        }
        ImGui::End();
        if (cover) {
            // The cover spans x 380 to 580 and y 250 to 370, which contains the gizmo's centre at
            // (400, 300). It lies in front of "Scene" because it is begun later.
            ImGui::SetNextWindowPos(ImVec2(380, 250));
            ImGui::SetNextWindowSize(ImVec2(200, 120));
            ImGui::Begin("Cover", nullptr, ImGuiWindowFlags_NoMove);
            ImGui::End();
        }
    }

    // Matches the viewport's image origin (0, 0) and its size of 800 x 600.
    ImVec2 centre() const { return ImVec2(400.0f, 300.0f); }
    ImVec2 at(float dx, float dy) const { return ImVec2(centre().x + dx, centre().y + dy); }

    ImGuiHeadless gui{800.0f, 600.0f};
    Viewport viewport{glm::mat4(1.0f), Camera(800.0f, 600.0f, Zoom).GetProjectionMatrix(), {0, 0}, {800, 600}};
    glm::mat4 matrix{1.0f};
    int operation = Translate;
    bool shown = true;
    bool cover = false;
    bool usingSeen = false;
    int changedFrames = 0;
    std::function<void()> body = [this] { frame(); };
};

TEST_F(ManipulatorTest, DraggingAnArrowMovesTheMatrixAndReleasingEndsTheDrag)
{
    // The drag also moves 30 pixels down, yet y stays 0 because the x arrow limits movement to the
    // x axis.
    gui.Drag(at(0.6f * L, 0), at(0.6f * L + 50, 30), body);
    EXPECT_TRUE(usingSeen);
    EXPECT_GT(changedFrames, 0);
    EXPECT_FALSE(Manipulator::Get().IsUsing());
    // An active ID of 0 means the gizmo gave up ImGui's active item on release.
    EXPECT_EQ(ImGui::GetActiveID(), 0u);
    EXPECT_NEAR(matrix[3].x, 50 * Zoom, 1e-5f);
    EXPECT_NEAR(matrix[3].y, 0.0f, 1e-6f);
}

TEST_F(ManipulatorTest, WhileDraggingTheGizmoHoldsThePointer)
{
    gui.MoveMouse(centre().x, centre().y);
    gui.Frame(body);
    // The press at the centre lands on TranslateScreen. While the button is held, the gizmo keeps
    // an active ImGui item, so other widgets do not take the pointer.
    gui.MouseButton(0, true);
    gui.Frames(2, body);
    EXPECT_TRUE(Manipulator::Get().IsUsing());
    EXPECT_TRUE(ImGui::IsAnyItemActive());
    EXPECT_EQ(Manipulator::Get().ActiveHandle(), Handle::TranslateScreen);
    gui.MouseButton(0, false);
    gui.Frame(body);
    EXPECT_FALSE(ImGui::IsAnyItemActive());
}

TEST_F(ManipulatorTest, APressBesideTheHandlesMovesNothing)
{
    gui.Drag(at(-0.6f * L, 0.6f * L), at(0, 0), body);
    EXPECT_FALSE(usingSeen);
    EXPECT_EQ(matrix, glm::mat4(1.0f));
}

TEST_F(ManipulatorTest, AWindowInFrontKeepsTheHandlesFromThePointer)
{
    cover = true;
    // Two frames make the cover window known for hovering before the drag starts.
    gui.Frames(2, body);
    gui.Drag(at(0.6f * L, 0), at(0.6f * L + 50, 0), body);
    EXPECT_FALSE(usingSeen);
    EXPECT_EQ(matrix, glm::mat4(1.0f));
}

TEST_F(ManipulatorTest, ADragEndsWhenItsGizmoIsNoLongerShown)
{
    gui.MoveMouse(at(0.6f * L, 0).x, at(0.6f * L, 0).y);
    gui.Frame(body);
    gui.MouseButton(0, true);
    gui.Frame(body);
    ASSERT_TRUE(Manipulator::Get().IsUsing());
    // The entity is deselected while the button is still down.
    shown = false;
    gui.Frames(2, body);
    EXPECT_FALSE(Manipulator::Get().IsUsing());
    EXPECT_FALSE(ImGui::IsAnyItemActive());
}

TEST_F(ManipulatorTest, AnInterfaceRebuiltMidDragStartsWithTheGizmoAtRest)
{
    gui.MoveMouse(at(0.6f * L, 0).x, at(0.6f * L, 0).y);
    gui.Frame(body);
    gui.MouseButton(0, true);
    gui.Frame(body);
    ASSERT_TRUE(Manipulator::Get().IsUsing());
    // Reset drops the drag, the hover and the active item at once, without waiting for a frame.
    Manipulator::Get().Reset();
    EXPECT_FALSE(Manipulator::Get().IsUsing());
    EXPECT_FALSE(Manipulator::Get().IsOver());
    EXPECT_FALSE(ImGui::IsAnyItemActive());

    // A fresh context with the button still held: nothing is dragged on.
    ImGuiHeadless rebuilt{800.0f, 600.0f};
    rebuilt.MoveMouse(at(0.6f * L + 40, 0).x, at(0.6f * L + 40, 0).y);
    rebuilt.MouseButton(0, true);
    const glm::mat4 before = matrix;
    rebuilt.Frames(2, body);
    EXPECT_FALSE(Manipulator::Get().IsUsing());
    EXPECT_EQ(matrix, before);
    rebuilt.MouseButton(0, false);
    rebuilt.Frame(body);
}

TEST_F(ManipulatorTest, TheHandleUnderThePointerIsDrawnHighlighted)
{
    const auto coloured = [](const std::vector<ImDrawVert>& vertices, ImU32 colour) {
        return std::any_of(vertices.begin(), vertices.end(), [colour](const ImDrawVert& v) { return v.col == colour; });
    };
    const auto gizmo = [this] {
        Manipulator::Get().Manipulate(viewport, operation, World, matrix, *ImGui::GetWindowDrawList());
    };
    gui.MoveMouse(10, 10);
    // The pointer at (10, 10) is far from the gizmo, so both axis colours appear and the highlight
    // does not.
    auto vertices = gui.OverlayVertices(1.0f, gizmo);
    EXPECT_TRUE(coloured(vertices, Painter::AxisColours[0]));
    EXPECT_TRUE(coloured(vertices, Painter::AxisColours[1]));
    EXPECT_FALSE(coloured(vertices, Painter::HighlightColour));

    gui.MoveMouse(centre().x, centre().y - 0.6f * L);
    // The first frame at the new position is discarded. In the second frame's vertices, the y
    // arrow is drawn in HighlightColour in place of its axis colour.
    gui.OverlayVertices(1.0f, gizmo);
    vertices = gui.OverlayVertices(1.0f, gizmo);
    EXPECT_EQ(Manipulator::Get().ActiveHandle(), Handle::TranslateY);
    EXPECT_TRUE(coloured(vertices, Painter::HighlightColour));
    EXPECT_FALSE(coloured(vertices, Painter::AxisColours[1]));
}

} // namespace
