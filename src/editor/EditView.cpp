#include "editor/EditView.h"

#include "app/Application.h"
#include "editor/EditorViews.h"
#include "editor/SceneImage.h"
#include "render/components/Light2D.h"
#include "simulation/components/Rigidbody2D.h"
#include "simulation/physics/ShapeData2D.h"

namespace {
// Both process-wide: a restarted user interface shows the same choices.
int selectedRenderMode = static_cast<int>(RenderMode::Unlit);
int selectedCameraMode = static_cast<int>(CameraMode::Orthographic);

constexpr float TopBarHeight = 30.0f;
constexpr ImU32 TopBarBackground = 0x64000000;
constexpr const char* CameraModeNames[] = {"Orthographic", "Perspective", "Top", "Bottom", "Left", "Right"};

// Where the overlays of root entities draw a world point.
ImVec2 toScreen(const glm::vec3& world)
{
    const glm::vec2 screen = worldToScreen(world);
    return ImVec2(screen.x, screen.y);
}
} // namespace

EditView::EditView() { Application::Get().sceneFramebuffer = &framebuffer; }

EditView::~EditView()
{
    Application& application = Application::Get();
    if (application.sceneFramebuffer == &framebuffer)
        application.sceneFramebuffer = nullptr;
}

void EditView::Draw()
{
    const SceneImage::Placement image = SceneImage::Draw();
    // Recorded before any overlay maps a point, so they follow the image in the
    // frame it moves.
    const ImVec2 corner = ImGui::GetWindowPos();
    viewRectMin = glm::vec2(corner.x, corner.y);
    viewRectMax = viewRectMin + glm::vec2(image.size.x, image.size.y);
    framebuffer.imageOrigin = glm::vec2(image.origin.x, image.origin.y);

    // Overlays stay on the image: a light's circle never crosses the tabs or the
    // status line.
    const ImVec2 end(image.origin.x + image.size.x, image.origin.y + image.size.y);
    ImGui::PushClipRect(image.origin, end, true);
    drawLightGizmos();
    ImGui::PopClipRect();
    drawTopBar(image.origin, image.size);
    ImGui::PushClipRect(image.origin, end, true);
    drawOverlays();
    ImGui::PopClipRect();
}

void EditView::drawTopBar(const ImVec2& origin, const ImVec2& size)
{
    ImGui::SetCursorScreenPos(origin);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(8.0f, 4.0f));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, TopBarBackground);
    if (ImGui::BeginChild("EditViewTopBar", ImVec2(size.x, TopBarHeight), true,
                          ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse)) {
        drawGizmoSpace();
        drawRenderModeCombo();
        drawCameraCombo();
    }
    ImGui::EndChild();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();
}

void EditView::drawGizmoSpace()
{
    // Scaling happens along the entity's own axes: the space does not apply.
    if (gizmoOperation == GizmoScale)
        return;
    if (ImGui::RadioButton("World", gizmoMode == GizmoWorld))
        gizmoMode = GizmoWorld;
    ImGui::SameLine();
    if (ImGui::RadioButton("Local", gizmoMode == GizmoLocal))
        gizmoMode = GizmoLocal;
    ImGui::SameLine();
}

void EditView::drawRenderModeCombo()
{
    ImGui::SetNextItemWidth(95.0f);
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
    selectedCameraMode = mode >= 1 && mode <= 5 ? mode : 0;
    ImGui::SetNextItemWidth(110.0f);
    if (ImGui::Combo("Camera", &selectedCameraMode, CameraModeNames, IM_ARRAYSIZE(CameraModeNames)))
        camera.SetMode(selectedCameraMode);
}

void EditView::drawLightGizmos()
{
    const auto scene = Application::Get().sceneManager.GetActiveScene();
    if (!scene)
        return;
    for (const auto& entity : scene->GetEntities())
        if (const auto* light = entity->GetComponent<Corvantis::ECS::Light2D>())
            light->DrawGizmo(entity.get(), toScreen);
}

void EditView::drawOverlays()
{
    if (target.expired())
        return;
    drawColliderOverlay();
}

void EditView::drawColliderOverlay()
{
    const auto scene = Application::Get().sceneManager.GetActiveScene();
    if (!scene)
        return;
    for (const auto& entity : scene->GetEntities()) {
        const auto* body = entity->GetComponent<Corvantis::ECS::Rigidbody2D>();
        if (body == nullptr || !body->collider.shape)
            continue;
        const glm::vec3 position = entity->GetPosition();
        const auto* transform = entity->GetComponent<Corvantis::ECS::Transform>();
        if (transform == nullptr)
            continue;
        body->collider.shape->DebugDraw(glm::vec2(position), *transform, toScreen);
    }
}
