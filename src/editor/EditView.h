#pragma once

#include "render/MultiSampledFramebuffer.h"

#include <glm/glm.hpp>
#include <imgui.h>

#include <array>
#include <memory>

class Entity;

// The scene editing viewport, the "Edit" tab of the editor views window: the
// active scene through the editor camera, the overlays of the selected entity and
// a translucent bar over the image with the gizmo space, the render mode and the
// camera mode. Owns the scene framebuffer that both views draw into. Made once
// with the main window; main thread only.
class EditView {
public:
    // Gizmo operations and spaces, numbered as the gizmo stores them.
    static constexpr int GizmoTranslate = 7;
    static constexpr int GizmoRotate = 120;
    static constexpr int GizmoScale = 896;
    static constexpr int GizmoLocal = 0;
    static constexpr int GizmoWorld = 1;

    // Builds the framebuffer (needs the GL context) and makes it the editor's scene
    // framebuffer.
    EditView();
    ~EditView();
    EditView(const EditView&) = delete;
    EditView& operator=(const EditView&) = delete;

    // One frame of the viewport, inside the "Edit" tab.
    void Draw();

    // Binds the viewport's camera and picking input for the next frame's dispatch,
    // after the views window cleared the bindings: the 2D style (right-drag pans,
    // the wheel zooms about the cursor) for the orthographic and fixed views, the
    // fly-through style (right-drag looks, WASD/Q/E move) for the perspective one;
    // Left Ctrl held picks in both. Binds nothing while a handle is dragged, a GUI
    // item is active or focused, or a popup is open. Called before Draw.
    void HandleInput();
    void ViewportOrthographicInput();
    void ViewportPerspectiveInput();

    // One picking pass at the cursor: outlines every root entity of the active
    // scene whose unrotated rectangle (position, scale) lies under it and, while
    // the left button is down, selects each in turn through the hierarchy, so the
    // last in root order wins. Children are never picked.
    void hoverPick();

    // Gives the GUI the mouse back once the right button is up, wherever the
    // mouse-look drag ended (outside the window, over another tab). The views
    // window calls it every frame, shown or not.
    static void ReleaseMouseLook();
    // The perspective style is looking around with the right button.
    static bool IsMouseLookActive();

    // Fly-through speed in world units per second and look speed in degrees per
    // pixel of mouse movement.
    static constexpr float MoveSpeed = 5.0f;
    static constexpr float LookSensitivity = 0.1f;
    // The outline colour of picked entities (ABGR: RGB 249, 226, 175).
    static constexpr ImU32 PickOutlineColour = 0xFFAFE2F9;

    // The combo items, indexed by RenderMode.
    const std::array<const char*, 3> renderModeNames{"Lit", "Unlit", "Wireframe"};
    // The selected entity, which the gizmo and the collider outlines act on.
    // Written only by the hierarchy's selection; weak, so that an entity deleted
    // or replaced by Stop is never reached through it.
    std::weak_ptr<Entity> target;
    MultiSampledFramebuffer framebuffer;
    // The viewport's input rectangle in screen pixels, as the last Draw left it:
    // from the window's corner, as large as the image.
    glm::vec2 viewRectMin{0.0f};
    glm::vec2 viewRectMax{0.0f};
    int gizmoOperation = GizmoTranslate;
    int gizmoMode = GizmoWorld;

private:
    // The input rectangle holds the point, edges included.
    bool isInInputRect(const glm::vec2& point) const;
    void drawTopBar(const ImVec2& origin, const ImVec2& size);
    void drawGizmoSpace();
    void drawRenderModeCombo();
    void drawCameraCombo();
    // The radius circles of the first 2D light of every root entity.
    void drawLightGizmos();
    // The grid of the first tilemap of every root entity. The selected entity's
    // tilemap is painted while the pointer is over the image (hovered).
    void drawTilemapOverlays(bool hovered);
    // Outlines and gizmo of the selection; nothing without one.
    void drawOverlays();
    // The transform gizmo over the selected entity, when it has a transform: the
    // Shift+Q/W/E shortcuts, the handles, and a drag written back to the entity.
    void drawGizmo(Entity& entity);
    void handleGizmoShortcuts();
    // Collider outlines of every root entity with a body and a shape.
    void drawColliderOverlay();
};
