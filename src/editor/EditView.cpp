/*
 * Draws the scene editing viewport each frame and binds its camera and picking input. HandleInput
 * runs before Draw in the same frame, so it hit-tests against the input rectangle the previous
 * Draw recorded. Draw records that rectangle and the framebuffer's image origin before any overlay
 * maps points through screenToWorld and worldToScreen. It then draws tilemap grids, light circles,
 * the top bar, and finally the selected entity's gizmo and the collider outlines, each overlay
 * pass clipped to the image. The render mode choice and the mouse-look state live at file scope,
 * shared by every EditView; mouse look toggles ImGui's NoMouse flag, and ReleaseMouseLook clears
 * it once the right button is up.
 */
#include "editor/EditView.h"

#include "app/Application.h"
#include "app/Input.h"
#include "app/gui/gizmo/Manipulator.h"
#include "editor/EditorUI.h"
#include "editor/EditorViews.h"
#include "editor/EntityPlacement.h"
#include "editor/SceneImage.h"
#include "render/ViewportMapping.h"
#include "render/components/Light2D.h"
#include "render/components/Tilemap.h"
#include "simulation/components/Rigidbody2D.h"
#include "simulation/physics/ShapeData2D.h"

#include <GLFW/glfw3.h>

#include <algorithm>

using Corvantis::GUI::Gizmo::Manipulator;

namespace {
// Both process-wide: a restarted user interface shows the same choices.
int selectedRenderMode = static_cast<int>(RenderMode::Unlit);
// Only a display buffer: drawCameraCombo overwrites it from the camera every frame before the
// combo reads it.
int selectedCameraMode = static_cast<int>(CameraMode::Orthographic);

// The bar's height in pixels; its width follows the image.
constexpr float TopBarHeight = 30.0f;
constexpr ImU32 TopBarBackground = 0x64000000;
// Indexed by the camera's mode number; drawCameraCombo maps any mode outside 1 to 5 onto entry 0.
constexpr const char* CameraModeNames[] = {"Orthographic", "Perspective", "Top", "Bottom", "Left", "Right"};

// Set while the perspective style looks around with the right button; the GUI
// ignores the mouse meanwhile.
bool mouseLookActive = false;
// Pitch limit in degrees: mouse look keeps the camera's pitch within -89 to 89.
constexpr float MaxPitch = 89.0f;
constexpr float PickOutlineThickness = 2.0f;

// A text field being edited, a focused item or an open popup keeps the keys and
// the mouse for itself.
bool guiTakesInput()
{
    // An empty popup id with these two flags asks whether any popup is open, at any level.
    return ImGui::IsAnyItemActive() || ImGui::IsAnyItemFocused() ||
        ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
}

void setMouseLook(bool active)
{
    mouseLookActive = active;
    // With NoMouse set, ImGui ignores the mouse entirely, so other windows can neither be hovered
    // nor clicked until the flag is cleared.
    if (active)
        ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_NoMouse;
    else
        ImGui::GetIO().ConfigFlags &= ~ImGuiConfigFlags_NoMouse;
}

glm::vec2 guiMouse()
{
    const ImVec2 mouse = ImGui::GetMousePos();
    return glm::vec2(mouse.x, mouse.y);
}

// The gizmo sees the world through the same mapping as every other overlay.
Corvantis::GUI::Gizmo::Viewport gizmoViewport(const MultiSampledFramebuffer& framebuffer)
{
    // Built from the same camera and framebuffer as screenToWorld and worldToScreen, so the
    // handles line up with the other overlays.
    const auto mapping = Corvantis::Graphics::ViewportMapping::Of(Application::Get().GetCamera(), framebuffer);
    Corvantis::GUI::Gizmo::Viewport viewport;
    viewport.view = mapping.view;
    viewport.projection = mapping.projection;
    viewport.origin = mapping.origin;
    viewport.size = mapping.size;
    return viewport;
}

// Where the overlays of root entities draw a world point.
ImVec2 toScreen(const glm::vec3& world)
{
    const glm::vec2 screen = worldToScreen(world);
    return ImVec2(screen.x, screen.y);
}
} // namespace

// Registers this view's framebuffer as the one sceneMapping reads for every screen and world
// conversion.
EditView::EditView() { Application::Get().sceneFramebuffer = &framebuffer; }

EditView::~EditView()
{
    Application& application = Application::Get();
    // Clears the pointer only while it still names this framebuffer, so a registration made by
    // another view is left alone.
    if (application.sceneFramebuffer == &framebuffer)
        application.sceneFramebuffer = nullptr;
}

void EditView::Draw()
{
    // image.origin and image.size, in screen pixels, are what every rectangle below is built from.
    const SceneImage::Placement image = SceneImage::Draw();
    // Recorded before any overlay maps a point, so they follow the image in the
    // frame it moves.
    const ImVec2 corner = ImGui::GetWindowPos();
    viewRectMin = glm::vec2(corner.x, corner.y);
    // The input rectangle starts at the window's corner, not at the image's, and spans the image's
    // size; isInInputRect tests against it.
    viewRectMax = viewRectMin + glm::vec2(image.size.x, image.size.y);
    // ViewportMapping::Of reads this origin through the framebuffer.
    framebuffer.imageOrigin = glm::vec2(image.origin.x, image.origin.y);

    // Overlays stay on the image: a light's circle never crosses the tabs or the
    // status line.
    const ImVec2 end(image.origin.x + image.size.x, image.origin.y + image.size.y);
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    // The window must be hovered, and the far edges are excluded: with the image at (100, 50)
    // sized 800 by 600, a pointer at x 900 is not hovered, though isInInputRect would accept it.
    const bool hovered = ImGui::IsWindowHovered() && mouse.x >= image.origin.x && mouse.y >= image.origin.y &&
        mouse.x < end.x && mouse.y < end.y;
    // The clip rectangle is intersected with the current one, so overlays are cut both to the
    // image and to the window.
    ImGui::PushClipRect(image.origin, end, true);
    drawTilemapOverlays(hovered);
    drawLightGizmos();
    ImGui::PopClipRect();
    // Drawn outside both clip pairs, at the image's top-left corner, between the two overlay
    // passes.
    drawTopBar(image.origin, image.size);
    ImGui::PushClipRect(image.origin, end, true);
    // The gizmo and the collider outlines come last, again clipped to the image.
    drawOverlays();
    ImGui::PopClipRect();
}

void EditView::drawTopBar(const ImVec2& origin, const ImVec2& size)
{
    ImGui::SetCursorScreenPos(origin);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(8.0f, 4.0f));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, TopBarBackground);
    // A bordered child of fixed height; scrolling is turned off so the wheel over the bar does not
    // scroll it.
    if (ImGui::BeginChild("EditViewTopBar", ImVec2(size.x, TopBarHeight), true,
                          ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse)) {
        drawGizmoSpace();
        drawRenderModeCombo();
        drawCameraCombo();
    }
    // EndChild and the pops run whatever BeginChild returned, which keeps ImGui's stacks balanced.
    ImGui::EndChild();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();
}

void EditView::drawGizmoSpace()
{
    // Scaling happens along the entity's own axes: the space does not apply.
    if (gizmoOperation == GizmoScale)
        return;
    // The choice persists in gizmoMode, which drawGizmo reads.
    if (ImGui::RadioButton("World", gizmoMode == GizmoWorld))
        gizmoMode = GizmoWorld;
    ImGui::SameLine();
    if (ImGui::RadioButton("Local", gizmoMode == GizmoLocal))
        gizmoMode = GizmoLocal;
    // Keeps the render mode combo on the same row; in scale mode nothing is drawn here, so the
    // combo starts the row.
    ImGui::SameLine();
}

void EditView::drawRenderModeCombo()
{
    ImGui::SetNextItemWidth(95.0f);
    // Combo returns true only on the frame an item is picked; the picked index is also the
    // RenderMode value written to each mesh.
    if (!ImGui::Combo("Render Mode", &selectedRenderMode, renderModeNames.data(),
                      static_cast<int>(renderModeNames.size())))
        return;
    // Only the roots: children and entities made later keep their own mode.
    if (const auto scene = Application::Get().sceneManager.GetActiveScene()) {
        for (const auto& entity : scene->GetEntities()) {
            entity->mesh.mode = selectedRenderMode;
            entity->mesh.ApplyRenderMode();
        }
    }
}

void EditView::drawCameraCombo()
{
    ImGui::SameLine();
    Camera& camera = Application::Get().GetCamera();
    const int mode = camera.GetMode();
    // Read from the camera every frame, so a mode set elsewhere shows here; 0, a negative value or
    // an unknown one such as 7 shows as Orthographic.
    selectedCameraMode = mode >= 1 && mode <= 5 ? mode : 0;
    ImGui::SetNextItemWidth(110.0f);
    // The camera changes only when an entry is picked.
    if (ImGui::Combo("Camera", &selectedCameraMode, CameraModeNames, IM_ARRAYSIZE(CameraModeNames)))
        camera.SetMode(selectedCameraMode);
}

void EditView::drawLightGizmos()
{
    const auto scene = Application::Get().sceneManager.GetActiveScene();
    if (!scene)
        return;
    // Every root entity with a 2D light draws its gizmo, selected or not; toScreen places each
    // point.
    for (const auto& entity : scene->GetEntities())
        if (const auto* light = entity->GetComponent<Corvantis::ECS::Light2D>())
            light->DrawGizmo(entity.get(), toScreen);
}

void EditView::drawTilemapOverlays(bool hovered)
{
    const auto scene = Application::Get().sceneManager.GetActiveScene();
    if (!scene)
        return;
    // One mapping serves every tilemap in the frame.
    const auto mapping = Corvantis::Graphics::ViewportMapping::Of(Application::Get().GetCamera(), framebuffer);
    const auto selected = target.lock();
    // Only the selected entity's tilemap receives true, and only while the pointer is inside the
    // image.
    for (const auto& entity : scene->GetEntities())
        if (auto* tilemap = entity->GetComponent<Corvantis::ECS::Tilemap>())
            tilemap->DrawEditorOverlay(entity.get(), mapping, hovered && selected == entity);
}

void EditView::drawOverlays()
{
    const auto entity = target.lock();
    if (!entity)
        return;
    drawGizmo(*entity);
    // The collider outlines of all roots show only while something is selected; without a
    // selection neither pass runs.
    drawColliderOverlay();
}

void EditView::HandleInput()
{
    // Returning early binds nothing, so after drawTabs cleared the bindings none of the viewport's
    // controls act this frame.
    if (Manipulator::Get().IsUsing() || guiTakesInput())
        return;
    const int mode = Application::Get().GetCamera().GetMode();
    // Perspective is tested first; the other modes from Orthographic to Right share the 2D
    // controls, and a mode outside that range binds nothing.
    if (mode == static_cast<int>(CameraMode::Perspective))
        ViewportPerspectiveInput();
    else if (mode >= static_cast<int>(CameraMode::Orthographic) && mode <= static_cast<int>(CameraMode::Right))
        ViewportOrthographicInput();
}

void EditView::ViewportOrthographicInput()
{
    Application& application = Application::Get();
    InputBindings& bindings = application.inputBindings;
    // No panning, zooming or picking in the 2D style while the game runs.
    if (application.editorMode != 0) {
        // While the game runs, the pan binding and the zoom callback are removed, and Ctrl picking
        // is not bound either.
        bindings.UnbindMouseButton(GLFW_MOUSE_BUTTON_RIGHT, Down);
        bindings.ClearScrollCallback();
        return;
    }
    // Uses the GUI's mouse position and the inclusive rectangle left by the previous Draw.
    const auto overImage = [this] { return isInInputRect(guiMouse()); };
    bindings.BindMouseButton(GLFW_MOUSE_BUTTON_RIGHT, Down, [overImage] {
        if (!overImage())
            return;
        Application& app = Application::Get();
        const Input& input = Input::Get();
        // The x delta is negated and the y delta is not, with the frame's delta time passed along.
        app.GetCamera().Pan(-static_cast<float>(input.GetMouseDeltaX()), static_cast<float>(input.GetMouseDeltaY()),
                            false, app.timing.GetDeltaTime());
    });
    // Bound here as in the perspective style, so picking works in both.
    bindings.BindKey(GLFW_KEY_LEFT_CONTROL, Press, [this] { hoverPick(); });
    // The world point under the cursor stays under it.
    bindings.SetScrollCallback([overImage](double, double y) {
        if (!overImage())
            return;
        Camera& camera = Application::Get().GetCamera();
        // Example: if the cursor maps to world (10, 5) before the zoom and to (8, 4) after it, Pan
        // receives (2, 1).
        const glm::vec2 before = screenToWorld(guiMouse());
        camera.Zoom(static_cast<float>(y));
        const glm::vec2 after = screenToWorld(guiMouse());
        camera.Pan(before.x - after.x, before.y - after.y, true, 0.0);
    });
}

void EditView::ViewportPerspectiveInput()
{
    Application& application = Application::Get();
    const Input& input = Input::Get();
    Camera& camera = application.GetCamera();
    // Looking starts only with a press over the image, so a right click in any
    // other window (a context menu) still reaches it; once started it lasts while
    // the button is held, wherever the pointer goes.
    const bool starts = ImGui::IsMouseClicked(ImGuiMouseButton_Right) && isInInputRect(guiMouse());
    // Looking stays on only while the right button is down and looking was already on or starts
    // this frame; releasing the button ends it here.
    setMouseLook(input.IsMouseButtonDown(GLFW_MOUSE_BUTTON_RIGHT) && (mouseLookActive || starts));
    if (mouseLookActive) {
        // At 0.1 degrees per pixel, a 30-pixel x delta adds 3 degrees of yaw, and a y delta of -20
        // adds 2 degrees of pitch.
        camera.yaw += static_cast<float>(input.GetMouseDeltaX()) * LookSensitivity;
        camera.pitch = std::clamp(camera.pitch - static_cast<float>(input.GetMouseDeltaY()) * LookSensitivity,
                                  -MaxPitch, MaxPitch);
        // Called before the moves below read front, right and up.
        camera.UpdateVectors();
    }
    // At a delta of 0.0167 s each frame moves about 0.083 units, or 0.167 with Shift.
    float speed = static_cast<float>(application.timing.GetDeltaTime()) * MoveSpeed;
    if (input.IsKeyDown(GLFW_KEY_LEFT_SHIFT))
        speed *= 2.0f;
    // A key tapped for a single frame does not move: each must be held.
    const auto along = [&input](int forwards, int backwards) {
        // Opposite keys cancel: holding W and S together gives 0.
        return (input.IsKeyHeld(forwards) ? 1.0f : 0.0f) - (input.IsKeyHeld(backwards) ? 1.0f : 0.0f);
    };
    camera.position += camera.front * (speed * along(GLFW_KEY_W, GLFW_KEY_S));
    camera.position += camera.right * (speed * along(GLFW_KEY_D, GLFW_KEY_A));
    // Moving works while not looking and, unlike the 2D style, also while the game runs.
    camera.position += camera.up * (speed * along(GLFW_KEY_E, GLFW_KEY_Q));
    application.inputBindings.BindKey(GLFW_KEY_LEFT_CONTROL, Press, [this] { hoverPick(); });
}

bool EditView::isInInputRect(const glm::vec2& point) const
{
    // Edges count as inside, unlike the hovered test in Draw.
    return point.x >= viewRectMin.x && point.x <= viewRectMax.x && point.y >= viewRectMin.y && point.y <= viewRectMax.y;
}

void EditView::ReleaseMouseLook()
{
    // Does nothing while the button is still down, so a drag in progress keeps the mouse.
    if (mouseLookActive && !Input::Get().IsMouseButtonDown(GLFW_MOUSE_BUTTON_RIGHT))
        setMouseLook(false);
}

bool EditView::IsMouseLookActive() { return mouseLookActive; }

void EditView::hoverPick()
{
    Application& application = Application::Get();
    const auto scene = application.sceneManager.GetActiveScene();
    if (!scene)
        return;
    const Input& input = Input::Get();
    // Picks from the input system's cursor position, not from ImGui's.
    const glm::vec2 point =
        screenToWorld(glm::vec2(static_cast<float>(input.GetMouseX()), static_cast<float>(input.GetMouseY())));
    // Selecting may change the list's owner's state, never the list: a copy keeps
    // the walk safe all the same.
    const auto roots = scene->GetEntities();
    for (const auto& entity : roots) {
        if (!entity)
            continue;
        const glm::vec2 centre(entity->GetPosition());
        const glm::vec2 half = glm::vec2(entity->GetScale()) * 0.5f;
        // min and max order the corners, so a negative scale still gives a proper box: position
        // (2, 3) with scale (-4, 2) spans x 0 to 4 and y 2 to 4.
        const glm::vec2 low = glm::min(centre - half, centre + half);
        const glm::vec2 high = glm::max(centre - half, centre + half);
        // Edges count as a hit; rotation is ignored.
        if (point.x < low.x || point.x > high.x || point.y < low.y || point.y > high.y)
            continue;
        const glm::vec2 first = worldToScreen(glm::vec3(low, 0.0f));
        const glm::vec2 second = worldToScreen(glm::vec3(high, 0.0f));
        // The foreground draw list is drawn above every window, so this outline is not cut to the
        // image.
        ImGui::GetForegroundDrawList()->AddRect(ImVec2(first.x, first.y), ImVec2(second.x, second.y),
                                                ImGui::GetColorU32(PickOutlineColour), 0.0f, 0, PickOutlineThickness);
        // Without an editor interface the outline still shows, but nothing is selected.
        if (input.IsMouseButtonDown(GLFW_MOUSE_BUTTON_LEFT) && application.editorUI)
            application.editorUI->hierarchy.SelectByUUID(entity->uuid);
    }
}

void EditView::drawGizmo(Entity& entity)
{
    auto* transform = entity.GetComponent<Corvantis::ECS::Transform>();
    if (transform == nullptr)
        return;
    // The shortcuts run first, so a switched operation already shows in this frame's handles.
    handleGizmoShortcuts();
    const auto space = gizmoMode == GizmoLocal ? Corvantis::GUI::Gizmo::Local : Corvantis::GUI::Gizmo::World;
    // The gizmo edits a copy; the entity changes only through SetWorldMatrix, and a refused matrix
    // leaves it as it was.
    glm::mat4 model = transform->model;
    if (!Manipulator::Get().Manipulate(gizmoViewport(framebuffer), gizmoOperation, space, model,
                                       *ImGui::GetWindowDrawList()))
        return;
    // A child's placement is found through its parent's inverse matrix, so it lands
    // where it was dragged; a matrix that places nothing is not stored.
    Corvantis::Editor::EntityPlacement::SetWorldMatrix(entity, model);
}

void EditView::handleGizmoShortcuts()
{
    // Acts only with Left Shift down and no handle drag or GUI input in progress.
    if (Manipulator::Get().IsUsing() || guiTakesInput() || !ImGui::IsKeyDown(GLFW_KEY_LEFT_SHIFT))
        return;
    // One operation per frame: Q wins over W, and W over E, when several are pressed together.
    if (ImGui::IsKeyPressed(GLFW_KEY_Q))
        gizmoOperation = GizmoTranslate;
    else if (ImGui::IsKeyPressed(GLFW_KEY_W))
        gizmoOperation = GizmoRotate;
    else if (ImGui::IsKeyPressed(GLFW_KEY_E))
        gizmoOperation = GizmoScale;
}

void EditView::drawColliderOverlay()
{
    const auto scene = Application::Get().sceneManager.GetActiveScene();
    if (!scene)
        return;
    for (const auto& entity : scene->GetEntities()) {
        const auto* body = entity->GetComponent<Corvantis::ECS::Rigidbody2D>();
        // Needs both a body and a shape, and, below, a transform.
        if (body == nullptr || !body->collider.shape)
            continue;
        const glm::vec3 position = entity->GetPosition();
        const auto* transform = entity->GetComponent<Corvantis::ECS::Transform>();
        if (transform == nullptr)
            continue;
        // The shape is drawn from the entity's position and transform, with toScreen mapping its
        // points.
        body->collider.shape->DebugDraw(glm::vec2(position), *transform, toScreen);
    }
}
