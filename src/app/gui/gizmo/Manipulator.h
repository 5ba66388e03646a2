#pragma once

#include "app/gui/gizmo/Drag.h"
#include "app/gui/gizmo/Handle.h"
#include "app/gui/gizmo/Operation.h"
#include "app/gui/gizmo/Viewport.h"

#include <glm/glm.hpp>
#include <imgui.h>

#include <optional>

namespace Corvantis::GUI::Gizmo {

// The transform gizmo as an immediate-mode widget: every frame the caller hands
// it a model matrix, and it draws the handles of the chosen operation over the
// scene image and lets the left mouse button drag them, changing the matrix in
// place. One per process, like the GUI library's own state; main thread only.
//
// Usage, once per frame, inside the window that shows the scene image:
//     Manipulator::Get().BeginFrame();                  // by the frame loop
//     ...
//     if (Manipulator::Get().Manipulate(viewport, Translate, World, model, *ImGui::GetWindowDrawList()))
//         store(model);
class Manipulator {
public:
    static Manipulator& Get();

    Manipulator(const Manipulator&) = delete;
    Manipulator& operator=(const Manipulator&) = delete;

    // The start of every GUI frame, after the GUI library's. A drag whose gizmo
    // was not shown in the frame before (its entity deselected, its view hidden)
    // ends here, so the gizmo never stays in use with nothing to drag.
    void BeginFrame();

    // Draws the gizmo of `matrix` into the draw list and follows the pointer. The
    // handles take the pointer only while the current window is hovered and no
    // other item is active; a press on a handle starts a drag, which lasts until
    // the button is released. True when the matrix was changed. A matrix that
    // cannot be shown (see Layout::Of) is left alone and ends a drag.
    bool Manipulate(const Viewport& viewport, int operation, Space space, glm::mat4& matrix, ImDrawList& drawList);

    // Forgets any drag and the handle under the pointer, with the GUI context that
    // saw them still alive: the user interface calls it before tearing down, so a
    // rebuilt interface starts with a gizmo at rest.
    void Reset();

    // A handle is being dragged.
    bool IsUsing() const { return drag.has_value(); }
    // The pointer is over a handle (as of the last Manipulate), or one is dragged.
    bool IsOver() const { return IsUsing() || hovered != Handle::None; }
    // The handle being dragged, else the one under the pointer, else None.
    Handle ActiveHandle() const { return drag ? drag->GetHandle() : hovered; }

private:
    Manipulator() = default;

    // Ends the drag and gives the pointer back to the GUI.
    void endDrag();
    Handle pointedHandle(const Layout& layout, const glm::vec2& pointer) const;

    std::optional<Drag> drag;
    Handle hovered = Handle::None;
    bool shownThisFrame = false;
    ImGuiID widgetId = 0;
};

} // namespace Corvantis::GUI::Gizmo
