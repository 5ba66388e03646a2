/*
 * Get holds the one instance, and BeginFrame ends a drag whose gizmo went a frame unshown.
 * Manipulate first moves a running drag so the layout is built from the new matrix, then, only
 * without a drag, hit-tests and may start one, and paints last. The GUI's active ID marks the drag
 * as the gizmo's.
 */
#include "app/gui/gizmo/Manipulator.h"

#include "app/gui/gizmo/Layout.h"
#include "app/gui/gizmo/Painter.h"

#include <imgui_internal.h>

namespace Corvantis::GUI::Gizmo {

namespace {
constexpr int DragButton = ImGuiMouseButton_Left;
}

Manipulator& Manipulator::Get()
{
    static Manipulator instance;
    return instance;
}

void Manipulator::BeginFrame()
{
    // Only Manipulate sets shownThisFrame, so a frame without it ends the drag here.
    if (!shownThisFrame)
        endDrag();
    shownThisFrame = false;
    hovered = Handle::None;
}

void Manipulator::Reset()
{
    endDrag();
    hovered = Handle::None;
    shownThisFrame = false;
    widgetId = 0;
}

bool Manipulator::Manipulate(const Viewport& viewport, int operation, Space space, glm::mat4& matrix,
                             ImDrawList& drawList)
{
    shownThisFrame = true;
    widgetId = ImGui::GetID("##TransformGizmo");
    const glm::vec2 pointer(ImGui::GetIO().MousePos.x, ImGui::GetIO().MousePos.y);
    bool changed = false;

    // A release ends the drag before the pointer is applied, so the frame of the release leaves
    // the matrix alone.
    if (drag && !ImGui::IsMouseDown(DragButton))
        endDrag();
    if (drag) {
        ImGui::KeepAliveID(widgetId);
        const glm::mat4 moved = drag->Update(viewport, pointer);
        changed = moved != matrix;
        matrix = moved;
    }

    const auto layout = Layout::Of(viewport, operation, space, matrix);
    if (!layout) {
        endDrag();
        hovered = Handle::None;
        return changed;
    }
    if (!drag) {
        hovered = pointedHandle(*layout, pointer);
        if (hovered != Handle::None && ImGui::IsMouseClicked(DragButton)) {
            drag = Drag::Start(viewport, *layout, hovered, pointer, matrix);
            if (drag)
                ImGui::SetActiveID(widgetId, ImGui::GetCurrentWindow());
        }
    }
    Painter::Draw(drawList, *layout, hovered, drag ? &*drag : nullptr);
    return changed;
}

Handle Manipulator::pointedHandle(const Layout& layout, const glm::vec2& pointer) const
{
    const ImGuiID active = ImGui::GetActiveID();
    // Another item holding the pointer keeps the handles unlit and unpressable.
    if (!ImGui::IsWindowHovered() || (active != 0 && active != widgetId))
        return Handle::None;
    return layout.HitTest(pointer);
}

void Manipulator::endDrag()
{
    drag.reset();
    // Clears the active ID only while it is still the gizmo's, so another item's claim is kept.
    if (widgetId != 0 && ImGui::GetCurrentContext() != nullptr && ImGui::GetActiveID() == widgetId)
        ImGui::ClearActiveID();
}

} // namespace Corvantis::GUI::Gizmo
