/*
 * Drives the editor's views window with simulated mouse and keyboard input and checks how the Edit
 * view turns that input into picking, gizmo use and camera movement. EditViewInputTest puts a
 * scene of its own into the shared Application, sets an orthographic camera at a fixed zoom and
 * makes every frame 1/60 s long. It draws each frame the way the frame loop does: the gizmo frame
 * begins, input bindings are dispatched, then the views window is drawn at a fixed place and size.
 * MirroredInput feeds events to the headless ImGui context. Frames are drawn between events so
 * that each press or move is seen and dispatched before the next one. Parameterised suites cover
 * picking, panning and flying; the perspective tests start the camera at (0, 0, 5) with yaw -90.
 */
#include "app/Application.h"
#include "app/Input.h"
#include "app/gui/gizmo/Layout.h"
#include "app/gui/gizmo/Manipulator.h"
#include "editor/EditView.h"
#include "editor/EditorUI.h"
#include "editor/EditorViews.h"
#include "editor/GameView.h"
#include "render/FallbackTexture.h"
#include "render/ShaderCache.h"
#include "scene/Entity.h"
#include "scene/Scene.h"
#include "support/GlContext.h"
#include "support/ImGuiHeadless.h"
#include "support/MirroredInput.h"
#include "support/NamedCase.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Corvantis::GUI::Gizmo::Layout;
using Corvantis::GUI::Gizmo::Manipulator;

namespace {

// At this zoom one screen pixel is 0.02 world units: the translate test checks that 60 px across
// moves the entity 1.2 units.
constexpr float Zoom = 0.02f;
// Every frame reports this delta time, so pan and fly distances are exact products of it.
constexpr double FrameTime = 1.0 / 60.0;
const ImVec2 WindowPos(20.0f, 20.0f);
const ImVec2 WindowSize(900.0f, 650.0f);

// The third argument is true here; the test that passes false gets an entity that shows no gizmo.
// UpdateTransform runs so the entity's transform is current before the first frame draws it.
std::shared_ptr<Entity> makeEntity(const std::string& name, const std::string& uuid, glm::vec2 position,
                                   glm::vec2 scale)
{
    auto entity = std::make_shared<Entity>(name, uuid, true);
    entity->SetPosition(glm::vec3(position, 0.0f));
    entity->SetScale(glm::vec3(scale, 1.0f));
    entity->UpdateTransform();
    return entity;
}

// The views window over a scene of its own, drawn frame by frame as the frame loop
// does (gizmo frame, binding dispatch, the window), with the 2D camera at a known
// zoom and every frame 1/60 s long.
class EditViewInputTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.Ok()) << gl.Error();
        // The camera belongs to the shared Application, so it is saved here and restored in
        // TearDown.
        savedCamera = app.GetCamera();
        // Fresh views for each test, so gizmo operation, gizmo mode and mouse-look state do not
        // carry over.
        app.editView = std::make_unique<EditView>();
        app.gameView = std::make_unique<GameView>();
        app.editorMode = 0;
        app.timing.deltaTime = FrameTime;
        app.GetCamera().SetMode(static_cast<int>(CameraMode::Orthographic));
        app.GetCamera().zoom = Zoom;
        ASSERT_TRUE(app.sceneManager.AddScene(scene));
        app.sceneManager.SetActiveScene(scene->GetUUID());
        ASSERT_EQ(app.sceneManager.GetActiveScene(), scene);
        app.editorUI->hierarchy.ClearSelection();
        // Three frames, so the window exists at its fixed place before a test reads its
        // rectangles.
        frames(3);
    }
    void TearDown() override
    {
        app.editorUI->hierarchy.ClearSelection();
        // Bindings, the scene, the views and the camera all live in the shared Application, so
        // each is undone for the next test.
        app.inputBindings.Clear();
        app.sceneManager.RemoveScene(scene);
        app.editView.reset();
        app.gameView.reset();
        app.GetCamera() = savedCamera;
        app.timing.deltaTime = 0.0;
        // The GL caches are cleared here, while the GlContext member still exists; members are
        // destroyed only after TearDown returns.
        Corvantis::Graphics::ShaderCache::Clear();
        Corvantis::Graphics::FallbackTexture::Clear();
    }

    void frame()
    {
        gui.Frame([this] {
            Manipulator::Get().BeginFrame();
            app.inputBindings.Dispatch();
            // The position and size are forced only once the window exists, and on every frame, so
            // screen coordinates stay the same throughout a test.
            if (ImGui::FindWindowByName(EditorViewsTitle) != nullptr) {
                ImGui::SetWindowPos(EditorViewsTitle, WindowPos);
                ImGui::SetWindowSize(EditorViewsTitle, WindowSize);
            }
            DrawEditorViews();
        });
    }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            frame();
    }

    EditView& view() const { return *app.editView; }
    std::shared_ptr<Entity> selected() const { return view().target.lock(); }
    glm::vec2 onScreen(glm::vec2 world) const { return worldToScreen(glm::vec3(world, 0.0f)); }
    glm::vec2 imageCentre() const
    {
        // The image origin plus half the framebuffer's width and height.
        return view().framebuffer.imageOrigin +
            glm::vec2(view().framebuffer.GetWidth(), view().framebuffer.GetHeight()) * 0.5f;
    }
    // Holds Left Ctrl over a world point for a few frames (picking runs from the
    // second frame of the press on), then clicks the left button.
    void ctrlClickAt(glm::vec2 world)
    {
        const glm::vec2 screen = onScreen(world);
        input.MoveMouse(screen.x, screen.y);
        input.Key(GLFW_KEY_LEFT_CONTROL, true);
        frames(3);
        input.MouseButton(GLFW_MOUSE_BUTTON_LEFT, true);
        frame();
        input.MouseButton(GLFW_MOUSE_BUTTON_LEFT, false);
        frame();
        input.Key(GLFW_KEY_LEFT_CONTROL, false);
        frame();
    }
    // The pick outlines of the last frame: vertices in the outline colour on the
    // foreground draw list.
    static std::vector<glm::vec2> outlineVertices()
    {
        std::vector<glm::vec2> points;
        const ImDrawList& list = *ImGui::GetForegroundDrawList();
        for (const ImDrawVert& vertex : list.VtxBuffer)
            if (vertex.col == EditView::PickOutlineColour)
                points.emplace_back(vertex.pos.x, vertex.pos.y);
        return points;
    }
    static bool nearAny(const std::vector<glm::vec2>& points, glm::vec2 target)
    {
        for (const glm::vec2& point : points)
            // A 2-pixel line's edge lies up to about 3.3 pixels off its corner.
            if (glm::distance(point, target) <= 4.0f)
                return true;
        return false;
    }
    // Right-drags from `from` by `by` pixels, with frames for the movement to be
    // measured and dispatched before the release.
    void rightDrag(glm::vec2 from, glm::vec2 by)
    {
        input.MoveMouse(from.x, from.y);
        // The pointer is placed before the press, and frames follow the move while the button is
        // still down, so the movement is dispatched before the release.
        frames(2);
        input.MouseButton(GLFW_MOUSE_BUTTON_RIGHT, true);
        frames(2);
        input.MoveMouse(from.x + by.x, from.y + by.y);
        frames(3);
        input.MouseButton(GLFW_MOUSE_BUTTON_RIGHT, false);
        frames(2);
    }

    Application& app = Application::Get();
    GlContext gl;
    ImGuiHeadless gui{1280.0f, 720.0f};
    MirroredInput input{gui};
    Camera savedCamera{1920.0f, 1080.0f, 0.01f};
    std::shared_ptr<Scene> scene = std::make_shared<Scene>("Input", "5f1d0c3e-8a2b-4c4d-9e6f-7a8b9c0d1e2f");
};

// Cursor (1, 1) lies inside both Wide and Small, so root order decides the pick; (-1.5, -1.5) lies
// inside Wide only.
struct PickCase : NamedCase {
    // Root order of the two overlapping entities: "Wide" spans (-2, -2) .. (2, 2),
    // "Small" (0.5, 0.5) .. (2.5, 2.5).
    bool smallFirst;
    glm::vec2 cursor;
    // outlined: how many of Wide and Small should be outlined under the cursor.
    const char* expected; // nullptr: nothing picked
    int outlined;
};

class Picking : public EditViewInputTest, public testing::WithParamInterface<PickCase> {};

TEST_P(Picking, LeftCtrlClickSelectsTheLastRootUnderTheCursorAndNeverAChild)
{
    const PickCase& c = GetParam();
    auto wide = makeEntity("Wide", "00000000-0000-4000-8000-000000000001", {0.0f, 0.0f}, {4.0f, 4.0f});
    auto small = makeEntity("Small", "00000000-0000-4000-8000-000000000002", {1.5f, 1.5f}, {2.0f, 2.0f});
    // A child whose own rectangle, read as world or as its parent's space, lies
    // where no root is.
    auto holder = makeEntity("Holder", "00000000-0000-4000-8000-000000000003", {7.0f, -4.0f}, {1.0f, 1.0f});
    auto child = makeEntity("Child", "00000000-0000-4000-8000-000000000004", {-14.0f, 4.0f}, {2.0f, 2.0f});
    holder->AddChild(holder, child);
    // Updated on the parent, so the child's world position is (7 - 14, -4 + 4) = (-7, 0), the
    // ChildInWorld cursor. The child's own coordinates (-14, 4) are the ChildInParentSpace cursor.
    holder->UpdateTransform();
    auto& roots = scene->GetEntities();
    // The root list is replaced directly to set the order being tested.
    roots = c.smallFirst ? std::vector{small, wide, holder} : std::vector{wide, small, holder};
    frames(2);

    const glm::vec2 screen = onScreen(c.cursor);
    input.MoveMouse(screen.x, screen.y);
    input.Key(GLFW_KEY_LEFT_CONTROL, true);
    frames(3);
    // Every root under the cursor is outlined, on its unrotated rectangle.
    const auto outlines = outlineVertices();
    int outlined = 0;
    for (const auto& entity : {wide, small}) {
        // Corners are the position plus or minus half the scale. For Small, 1.5 ± 1 gives (0.5,
        // 0.5) and (2.5, 2.5). Both corners must match, so a vertex near one corner alone does not
        // count.
        const glm::vec2 half = glm::vec2(entity->GetScale()) * 0.5f;
        const glm::vec2 centre(entity->GetPosition());
        const bool low = nearAny(outlines, onScreen(centre - half));
        const bool high = nearAny(outlines, onScreen(centre + half));
        EXPECT_EQ(low, high) << entity->name;
        outlined += low && high ? 1 : 0;
    }
    EXPECT_EQ(outlined, c.outlined);
    if (c.outlined == 0) {
        EXPECT_TRUE(outlines.empty());
    }

    input.MouseButton(GLFW_MOUSE_BUTTON_LEFT, true);
    frame();
    input.MouseButton(GLFW_MOUSE_BUTTON_LEFT, false);
    input.Key(GLFW_KEY_LEFT_CONTROL, false);
    frames(2);
    const auto picked = selected();
    if (c.expected == nullptr) {
        EXPECT_EQ(picked, nullptr) << picked->name;
    } else {
        ASSERT_NE(picked, nullptr);
        EXPECT_EQ(picked->name, c.expected);
        ASSERT_EQ(app.editorUI->hierarchy.selection.size(), 1u);
        EXPECT_EQ(app.editorUI->hierarchy.selection.front().lock(), picked);
    }
    // Without Left Ctrl a click picks nothing more.
    app.editorUI->hierarchy.ClearSelection();
    input.MouseButton(GLFW_MOUSE_BUTTON_LEFT, true);
    frames(2);
    input.MouseButton(GLFW_MOUSE_BUTTON_LEFT, false);
    frame();
    EXPECT_EQ(selected(), nullptr);
}

// Each NamedCase's name, given first in braces, names the test instance.
INSTANTIATE_TEST_SUITE_P(EditView, Picking,
                         testing::Values(PickCase{{"OverlapLaterSmall"}, false, {1.0f, 1.0f}, "Small", 2},
                                         PickCase{{"OverlapLaterWide"}, true, {1.0f, 1.0f}, "Wide", 2},
                                         PickCase{{"WideOnly"}, false, {-1.5f, -1.5f}, "Wide", 1},
                                         PickCase{{"ChildInWorld"}, false, {-7.0f, 0.0f}, nullptr, 0},
                                         PickCase{{"ChildInParentSpace"}, false, {-14.0f, 4.0f}, nullptr, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditViewInputTest, DraggingTheTranslateArrowMovesTheSelectedEntityUnderThePointer)
{
    auto entity = makeEntity("Moved", "00000000-0000-4000-8000-000000000011", {-1.0f, 0.5f}, {1.0f, 1.0f});
    scene->GetEntities().push_back(entity);
    ctrlClickAt({-1.0f, 0.5f});
    ASSERT_EQ(selected(), entity);

    const glm::vec2 centre = onScreen({-1.0f, 0.5f});
    // Pressed on the X arrow, 80% of the handle length right of the entity's centre.
    const glm::vec2 press = centre + glm::vec2(Layout::HandleLength * 0.8f, 0.0f);
    const glm::vec2 release = press + glm::vec2(60.0f, 35.0f);
    input.MoveMouse(press.x, press.y);
    frame();
    input.MouseButton(GLFW_MOUSE_BUTTON_LEFT, true);
    frame();
    EXPECT_TRUE(Manipulator::Get().IsUsing());
    for (int step = 1; step <= 4; ++step) {
        // The drag runs in four even steps of (15, 8.75) px. Only the X component can move the
        // entity along the X arrow.
        const glm::vec2 at = press + (release - press) * (static_cast<float>(step) / 4.0f);
        input.MoveMouse(at.x, at.y);
        frame();
    }
    // Along the X arrow only, by the world distance the pointer moved.
    const glm::vec2 world = screenToWorld(release) - screenToWorld(press);
    EXPECT_NEAR(entity->GetPosition().x, -1.0f + world.x, 1e-4f);
    EXPECT_NEAR(entity->GetPosition().y, 0.5f, 1e-5f);
    // 60 px at 0.02 world units per pixel is 1.2 units.
    EXPECT_NEAR(world.x, 60.0f * Zoom, 1e-4f);
    // The camera stayed put: the drag was the gizmo's, not a pan.
    EXPECT_EQ(app.GetCamera().GetPan(), glm::vec2(0.0f));
    input.MouseButton(GLFW_MOUSE_BUTTON_LEFT, false);
    frame();
    EXPECT_FALSE(Manipulator::Get().IsUsing());
}

TEST_F(EditViewInputTest, ShiftShortcutsSwitchTheOperationAndTheSpaceButtonsFollow)
{
    auto entity = makeEntity("Turned", "00000000-0000-4000-8000-000000000012", {0.0f, 0.0f}, {1.0f, 1.0f});
    scene->GetEntities().push_back(entity);
    app.editorUI->hierarchy.SelectByUUID(entity->uuid);
    // Local mode is set first, so the test can show it survives switching to scale and rotate and
    // back.
    view().gizmoMode = EditView::GizmoLocal;
    // Shift goes down before the letter and comes up after it, with a frame each time the keys
    // change.
    const auto press = [this](int key) {
        input.Key(GLFW_KEY_LEFT_SHIFT, true);
        input.Key(key, true);
        frame();
        input.Key(key, false);
        input.Key(GLFW_KEY_LEFT_SHIFT, false);
        frame();
    };
    press(GLFW_KEY_E);
    EXPECT_EQ(view().gizmoOperation, EditView::GizmoScale);
    // Scale mode shows neither the World nor the Local space button.
    EXPECT_FALSE(gui.FindItem(EditorViewsTitle, "World"));
    EXPECT_FALSE(gui.FindItem(EditorViewsTitle, "Local"));
    press(GLFW_KEY_W);
    EXPECT_EQ(view().gizmoOperation, EditView::GizmoRotate);
    press(GLFW_KEY_Q);
    EXPECT_EQ(view().gizmoOperation, EditView::GizmoTranslate);
    EXPECT_TRUE(gui.FindItem(EditorViewsTitle, "Local"));
    EXPECT_EQ(view().gizmoMode, EditView::GizmoLocal);

    // Without Shift the letters do nothing; without a selection there are no shortcuts.
    input.Key(GLFW_KEY_E, true);
    frame();
    input.Key(GLFW_KEY_E, false);
    frame();
    EXPECT_EQ(view().gizmoOperation, EditView::GizmoTranslate);
    app.editorUI->hierarchy.ClearSelection();
    press(GLFW_KEY_E);
    EXPECT_EQ(view().gizmoOperation, EditView::GizmoTranslate);
}

TEST_F(EditViewInputTest, NoGizmoWithoutATransformOrWithoutAnActiveScene)
{
    // Made with false, so this entity has no transform and no gizmo is offered for it.
    auto bare = std::make_shared<Entity>("Bare", "00000000-0000-4000-8000-000000000013", false);
    scene->GetEntities().push_back(bare);
    app.editorUI->hierarchy.SelectByUUID(bare->uuid);
    ASSERT_EQ(selected(), bare);
    const glm::vec2 centre = imageCentre();
    // The spot where the translate arrow would be if a gizmo were drawn.
    input.MoveMouse(centre.x + Layout::HandleLength * 0.8f, centre.y);
    frames(2);
    EXPECT_FALSE(Manipulator::Get().IsOver());

    // The scene goes while an entity of it is selected: nothing is drawn or picked.
    auto placed = makeEntity("Placed", "00000000-0000-4000-8000-000000000014", {0.0f, 0.0f}, {1.0f, 1.0f});
    scene->GetEntities().push_back(placed);
    app.editorUI->hierarchy.SelectByUUID(placed->uuid);
    // The scene is removed while Placed is still selected. Ctrl-click must then draw no outline
    // and leave the entity where it was.
    app.sceneManager.RemoveScene(scene);
    input.Key(GLFW_KEY_LEFT_CONTROL, true);
    input.MouseButton(GLFW_MOUSE_BUTTON_LEFT, true);
    frames(3);
    input.MouseButton(GLFW_MOUSE_BUTTON_LEFT, false);
    input.Key(GLFW_KEY_LEFT_CONTROL, false);
    frame();
    EXPECT_TRUE(outlineVertices().empty());
    EXPECT_EQ(placed->GetPosition(), glm::vec3(0.0f));
}

struct PanCase : NamedCase {
    // Where the drag starts, from the input rectangle's corners in pixels.
    bool fromTopLeft;
    glm::vec2 offset;
    bool pans;
};

class Panning : public EditViewInputTest, public testing::WithParamInterface<PanCase> {};

TEST_P(Panning, RightDragPansByTheMovementTimesSensitivityAndFrameTimeInsideTheInputRectangle)
{
    const PanCase& c = GetParam();
    // The start is offset from the input rectangle's top-left or bottom-right corner.
    const glm::vec2 start = (c.fromTopLeft ? view().viewRectMin : view().viewRectMax) + c.offset;
    // The test is made where the pointer is when the movement is dispatched: after it.
    const glm::vec2 by(-50.0f, 20.0f);
    rightDrag(start, by);
    const glm::vec2 pan = app.GetCamera().GetPan();
    if (!c.pans) {
        EXPECT_EQ(pan, glm::vec2(0.0f));
        return;
    }
    // Pan is the pointer movement times sensitivity times frame time, with x negated and y not. A
    // drag of (-50, 20) px gives (50, 20) times that scale.
    const float scale = app.GetCamera().sensitivity * static_cast<float>(FrameTime);
    EXPECT_NEAR(pan.x, -by.x * scale, 1e-5f);
    EXPECT_NEAR(pan.y, by.y * scale, 1e-5f);
}

// The rectangle starts at the window's corner, above the image, and is as tall as
// the image: the strip above the image pans, the same strip at its bottom does not.
INSTANTIATE_TEST_SUITE_P(EditView, Panning,
                         testing::Values(PanCase{{"InsideTheImage"}, true, {200.0f, 200.0f}, true},
                                         PanCase{{"AboveTheImage"}, true, {100.0f, 5.0f}, true},
                                         PanCase{{"BottomStripOfTheImage"}, false, {-300.0f, 10.0f}, false},
                                         PanCase{{"LeftOfTheWindow"}, true, {-10.0f, 200.0f}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditViewInputTest, WheelZoomsByTheStepAboutTheCursor)
{
    // Off the image centre, so zooming about the cursor has to move the camera.
    const glm::vec2 cursor = imageCentre() + glm::vec2(-170.0f, 95.0f);
    input.MoveMouse(cursor.x, cursor.y);
    frames(2);
    const struct {
        float wheel;
        float factor;
    } steps[] = {{1.0f, 1.025f}, {1.0f, 1.025f}, {-1.0f, 1.0f / 1.025f}, {-3.0f, 1.0f / 1.025f}};
    for (const auto& step : steps) {
        // By the second step the pan has moved, since the first zoom kept an off-centre point
        // fixed.
        if (&step == &steps[1]) {
            EXPECT_NE(app.GetCamera().GetPan(), glm::vec2(0.0f)) << "no zoom about the cursor";
        }
        // The world point under the cursor must stay where it was after each zoom step.
        const glm::vec2 before = screenToWorld(cursor);
        const float zoom = app.GetCamera().GetZoom();
        input.Scroll(step.wheel);
        frame();
        EXPECT_NEAR(app.GetCamera().GetZoom(), zoom * step.factor, 1e-6f) << step.wheel;
        const glm::vec2 after = screenToWorld(cursor);
        EXPECT_NEAR(after.x, before.x, 1e-4f);
        EXPECT_NEAR(after.y, before.y, 1e-4f);
    }
}

TEST_F(EditViewInputTest, DuringPlayThe2DStyleNeitherPansNorZoomsNorPicks)
{
    auto entity = makeEntity("Target", "00000000-0000-4000-8000-000000000015", {0.0f, 0.0f}, {2.0f, 2.0f});
    scene->GetEntities().push_back(entity);
    // editorMode 1 is the play mode these tests use. Drag, wheel and Ctrl-click are all tried
    // under it.
    app.editorMode = 1;
    frames(2);
    rightDrag(imageCentre(), {40.0f, 40.0f});
    input.Scroll(2.0f);
    frame();
    ctrlClickAt({0.0f, 0.0f});
    EXPECT_EQ(app.GetCamera().GetPan(), glm::vec2(0.0f));
    EXPECT_EQ(app.GetCamera().GetZoom(), Zoom);
    EXPECT_EQ(selected(), nullptr);
    app.editorMode = 0;
}

TEST_F(EditViewInputTest, AnOpenPopupKeepsTheCameraStill)
{
    const glm::vec2 centre = imageCentre();
    input.MoveMouse(centre.x, centre.y);
    // A popup is opened and kept open in each frame before the views are drawn. The wheel event
    // comes in the third frame and must leave the zoom unchanged.
    const auto withPopup = [this] {
        gui.Frame([this] {
            Manipulator::Get().BeginFrame();
            app.inputBindings.Dispatch();
            ImGui::OpenPopup("Busy");
            ImGui::BeginPopup("Busy");
            ImGui::EndPopup();
            DrawEditorViews();
        });
    };
    withPopup();
    withPopup();
    input.Scroll(1.0f);
    withPopup();
    withPopup();
    EXPECT_EQ(app.GetCamera().GetZoom(), Zoom);
}

// The perspective style: the camera is moved directly, every frame the Edit tab is
// shown, from the keys held and the frame time.
class PerspectiveInput : public EditViewInputTest {
protected:
    void SetUp() override
    {
        EditViewInputTest::SetUp();
        Camera& camera = app.GetCamera();
        camera.SetMode(static_cast<int>(CameraMode::Perspective));
        camera.position = glm::vec3(0.0f, 0.0f, 5.0f);
        camera.yaw = -90.0f;
        camera.pitch = 0.0f;
        // Recomputes the camera's direction vectors from yaw and pitch before the fly test reads
        // front, right and up.
        camera.UpdateVectors();
        const glm::vec2 centre = imageCentre();
        input.MoveMouse(centre.x, centre.y);
        frames(2);
    }
};

struct FlyCase : NamedCase {
    std::vector<int> keys;
    // Expected movement per frame in units of speed: along front, right and up.
    glm::vec3 along;
};

class Flying : public PerspectiveInput, public testing::WithParamInterface<FlyCase> {};

TEST_P(Flying, HeldKeysMoveTheCameraByFrameTimeAndSpeed)
{
    const FlyCase& c = GetParam();
    const Camera& camera = app.GetCamera();
    for (const int key : c.keys)
        input.Key(key, true);
    constexpr int Frames = 6;
    frames(Frames);
    // The start point plus front, right and up weighted by the case's along vector, times frame
    // time, MoveSpeed and six frames. Shift makes the weight 2; opposite keys sum to 0.
    const glm::vec3 expected = glm::vec3(0.0f, 0.0f, 5.0f) +
        (camera.front * c.along.x + camera.right * c.along.y + camera.up * c.along.z) *
            (static_cast<float>(FrameTime) * EditView::MoveSpeed * Frames);
    EXPECT_NEAR(camera.position.x, expected.x, 1e-4f);
    EXPECT_NEAR(camera.position.y, expected.y, 1e-4f);
    EXPECT_NEAR(camera.position.z, expected.z, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    EditView, Flying,
    testing::Values(FlyCase{{"Forward"}, {GLFW_KEY_W}, {1, 0, 0}}, FlyCase{{"Back"}, {GLFW_KEY_S}, {-1, 0, 0}},
                    FlyCase{{"Left"}, {GLFW_KEY_A}, {0, -1, 0}}, FlyCase{{"Right"}, {GLFW_KEY_D}, {0, 1, 0}},
                    FlyCase{{"Down"}, {GLFW_KEY_Q}, {0, 0, -1}}, FlyCase{{"Up"}, {GLFW_KEY_E}, {0, 0, 1}},
                    FlyCase{{"ShiftDoubles"}, {GLFW_KEY_LEFT_SHIFT, GLFW_KEY_W}, {2, 0, 0}},
                    FlyCase{{"OppositesCancel"}, {GLFW_KEY_W, GLFW_KEY_S, GLFW_KEY_A, GLFW_KEY_D}, {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PerspectiveInput, RightDragLooksWithPitchClampedAndTheGuiWithoutTheMouseUntilReleased)
{
    Camera& camera = app.GetCamera();
    const glm::vec2 centre = imageCentre();
    input.MouseButton(GLFW_MOUSE_BUTTON_RIGHT, true);
    frame();
    EXPECT_TRUE(EditView::IsMouseLookActive());
    // While looking, ImGui is told to ignore the mouse.
    EXPECT_TRUE(ImGui::GetIO().ConfigFlags & ImGuiConfigFlags_NoMouse);
    input.MoveMouse(centre.x + 30.0f, centre.y - 10.0f);
    frame();
    // 30 px right and 10 px up give yaw +3 and pitch +1: 0.1 degree per pixel, with upward
    // movement raising the pitch.
    EXPECT_NEAR(camera.yaw, -90.0f + 3.0f, 1e-4f);
    EXPECT_NEAR(camera.pitch, 1.0f, 1e-4f);
    // Far past straight up: pitch stops at 89 while yaw runs on unwrapped.
    input.MoveMouse(centre.x + 5030.0f, centre.y - 3000.0f);
    frame();
    // 5030 px right gives yaw +503, left unwrapped past 360. 3000 px up would add 300 to pitch,
    // which stops at 89.
    EXPECT_NEAR(camera.yaw, -90.0f + 503.0f, 1e-3f);
    EXPECT_EQ(camera.pitch, 89.0f);
    // Moving from 3000 px above to 3000 px below the centre subtracts 600 from the pitch, which
    // stops at -89.
    input.MoveMouse(centre.x + 5030.0f, centre.y + 3000.0f);
    frame();
    EXPECT_EQ(camera.pitch, -89.0f);

    // The camera leaves the perspective mode while looking, so the fly-through
    // style no longer runs when the button comes up: the interface gets the mouse
    // back all the same.
    app.GetCamera().SetMode(static_cast<int>(CameraMode::Orthographic));
    frame();
    input.MouseButton(GLFW_MOUSE_BUTTON_RIGHT, false);
    frame();
    EXPECT_FALSE(EditView::IsMouseLookActive());
    EXPECT_FALSE(ImGui::GetIO().ConfigFlags & ImGuiConfigFlags_NoMouse);
}

TEST_F(PerspectiveInput, ARightClickBesideTheImageLeavesTheMouseToTheInterface)
{
    const float yaw = app.GetCamera().yaw;
    // The pointer starts 10 px left of the input rectangle. Pressing there and then moving inside
    // must not start mouse-look.
    input.MoveMouse(view().viewRectMin.x - 10.0f, view().viewRectMin.y + 100.0f);
    frame();
    input.MouseButton(GLFW_MOUSE_BUTTON_RIGHT, true);
    frame();
    input.MoveMouse(view().viewRectMin.x + 200.0f, view().viewRectMin.y + 100.0f);
    frames(2);
    EXPECT_FALSE(EditView::IsMouseLookActive());
    EXPECT_FALSE(ImGui::GetIO().ConfigFlags & ImGuiConfigFlags_NoMouse);
    EXPECT_EQ(app.GetCamera().yaw, yaw);
    input.MouseButton(GLFW_MOUSE_BUTTON_RIGHT, false);
    frame();
}

} // namespace
