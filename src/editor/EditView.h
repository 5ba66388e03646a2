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
    void drawTopBar(const ImVec2& origin, const ImVec2& size);
    void drawGizmoSpace();
    void drawRenderModeCombo();
    void drawCameraCombo();
    // The radius circles of the first 2D light of every root entity.
    void drawLightGizmos();
    // Outlines and gizmo of the selection; nothing without one.
    void drawOverlays();
    // Collider outlines of every root entity with a body and a shape.
    void drawColliderOverlay();
};
