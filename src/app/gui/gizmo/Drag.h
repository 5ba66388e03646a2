#pragma once

#include "app/gui/gizmo/Handle.h"
#include "app/gui/gizmo/Layout.h"
#include "app/gui/gizmo/Viewport.h"

#include <glm/glm.hpp>

#include <optional>

namespace Corvantis::GUI::Gizmo {

// One drag of a handle, from the press to the release: turns the pointer's
// position into the model matrix it asks for. Every result is made from the
// matrix at the press, so rounding never builds up over a long drag.
//
// The pointer is followed in the world, not in pixels: its line of sight meets a
// plane through the gizmo's centre (holding the axis being dragged along, the
// plane of a square or a ring, or facing the viewer), so a handle stays under the
// pointer at any zoom and in any camera.
class Drag {
public:
    // Scaling never goes below this factor of the size at the press, so a drag
    // past the centre neither flattens nor mirrors the entity.
    static constexpr float MinScaleFactor = 0.001f;

    // Nothing when the handle cannot be dragged from this point of view (its plane
    // seen edge-on) or the handle is not one of the layout's.
    static std::optional<Drag> Start(const Viewport& viewport, const Layout& layout, Handle handle,
                                     const glm::vec2& pointer, const glm::mat4& matrix);

    // The matrix with the pointer at this screen point. Where the pointer's line
    // of sight misses the drag plane, the last result stands.
    glm::mat4 Update(const Viewport& viewport, const glm::vec2& pointer);

    Handle GetHandle() const { return handle; }
    // What the drag has done so far: the world offset of a move, the angle of a
    // turn in degrees in x, or the scale factors.
    const glm::vec3& Amount() const { return amount; }

private:
    Drag() = default;

    glm::mat4 translate(const glm::vec3& point);
    glm::mat4 rotate(const glm::vec3& point);
    glm::mat4 scale(const glm::vec3& point, const glm::vec2& pointer);

    Handle handle = Handle::None;
    glm::mat4 start{1.0f};
    glm::mat4 last{1.0f};
    glm::vec3 centre{0.0f};
    glm::vec3 direction{0.0f};
    glm::vec3 planeNormal{0.0f};
    glm::vec3 grabbed{0.0f};
    glm::vec2 pressedAt{0.0f};
    float worldSize = 1.0f;
    // A turn is summed from step to step, so it may go past half a turn.
    glm::vec3 previousArm{0.0f};
    float angle = 0.0f;
    glm::vec3 amount{0.0f};
};

} // namespace Corvantis::GUI::Gizmo
