/*
 * Start fixes a plane through the gizmo's centre and the point where the pointer's line of sight
 * meets it; each Update meets the new line of sight with that same plane and passes the point to
 * translate, rotate or scale, each built on the matrix at the press. A Drag comes only from Start.
 */
#include "app/gui/gizmo/Drag.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace Corvantis::GUI::Gizmo {

namespace {
constexpr float MinLength = 1e-6f;

bool inFamily(Handle handle, Handle first, Handle last) { return handle >= first && handle <= last; }
// Relies on the enum order: axis moves, plane squares and the screen grip all count as moves,
// while scale handles fall to neither this test nor turns.
bool moves(Handle handle) { return inFamily(handle, Handle::TranslateX, Handle::TranslateScreen); }
bool turns(Handle handle) { return inFamily(handle, Handle::RotateX, Handle::RotateScreen); }
bool alongAxis(Handle handle)
{
    return inFamily(handle, Handle::TranslateX, Handle::TranslateZ) || inFamily(handle, Handle::ScaleX, Handle::ScaleZ);
}

// The plane holding an axis that faces the viewer best: its normal is the part of
// the line of sight square to the axis.
glm::vec3 planeAlong(const glm::vec3& axis, const glm::vec3& sight)
{
    // Axis (1,0,0) and sight (0.6,0,-0.8) give (0,0,-0.8), normalised to (0,0,-1); a sight along
    // the axis leaves nothing, and Start then gives up.
    const glm::vec3 normal = sight - axis * glm::dot(sight, axis);
    return glm::length(normal) < MinLength ? glm::vec3(0.0f) : glm::normalize(normal);
}

float signedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis)
{
    // From x to y about z: the cross is (0,0,1) and the dot 0, so atan2 gives a quarter turn, with
    // the sign set by the axis.
    return std::atan2(glm::dot(glm::cross(from, to), axis), glm::dot(from, to));
}
} // namespace

std::optional<Drag> Drag::Start(const Viewport& viewport, const Layout& layout, Handle handle, const glm::vec2& pointer,
                                const glm::mat4& matrix)
{
    const bool known = std::any_of(layout.Shapes().begin(), layout.Shapes().end(),
                                   [handle](const Shape& shape) { return shape.handle == handle; });
    const auto sight = viewport.ScreenRay(pointer);
    if (!known || !sight)
        return std::nullopt;

    Drag drag;
    drag.handle = handle;
    drag.start = matrix;
    drag.last = matrix;
    drag.centre = layout.Centre();
    drag.direction = layout.DirectionOf(handle);
    // Squares, rings and centre grips drag in the plane square to their own direction.
    drag.planeNormal = alongAxis(handle) ? planeAlong(drag.direction, sight->direction) : drag.direction;
    drag.pressedAt = pointer;
    drag.worldSize = layout.WorldSize();
    // Moves and turns start with nothing done, scales with factors of one.
    drag.amount = turns(handle) || moves(handle) ? glm::vec3(0.0f) : glm::vec3(1.0f);
    if (glm::length(drag.planeNormal) < MinLength)
        return std::nullopt;
    const auto grabbed = Viewport::Intersect(*sight, drag.centre, drag.planeNormal);
    if (!grabbed)
        return std::nullopt;
    drag.grabbed = *grabbed;
    drag.previousArm = *grabbed - drag.centre;
    if (turns(handle) && glm::length(drag.previousArm) < MinLength)
        return std::nullopt;
    return drag;
}

glm::mat4 Drag::Update(const Viewport& viewport, const glm::vec2& pointer)
{
    const auto sight = viewport.ScreenRay(pointer);
    const auto point = sight ? Viewport::Intersect(*sight, centre, planeNormal) : std::nullopt;
    if (!point)
        return last;
    if (moves(handle))
        last = translate(*point);
    else if (turns(handle))
        last = rotate(*point);
    else
        last = scale(*point, pointer);
    return last;
}

glm::mat4 Drag::translate(const glm::vec3& point)
{
    const glm::vec3 offset = point - grabbed;
    // An offset of (2,1,0) along x becomes (2,0,0); a square or screen move keeps the whole
    // offset, which already lies in its plane.
    amount = alongAxis(handle) ? direction * glm::dot(offset, direction) : offset;
    return glm::translate(glm::mat4(1.0f), amount) * start;
}

glm::mat4 Drag::rotate(const glm::vec3& point)
{
    const glm::vec3 arm = point - centre;
    // Near the centre the arm's direction means nothing, so the step is skipped and the angle
    // held.
    if (glm::length(arm) >= MinLength) {
        angle += signedAngle(previousArm, arm, direction);
        previousArm = arm;
    }
    amount = glm::vec3(glm::degrees(angle), 0.0f, 0.0f);
    const glm::mat4 turn = glm::rotate(glm::mat4(1.0f), angle, direction);
    return glm::translate(glm::mat4(1.0f), centre) * turn * glm::translate(glm::mat4(1.0f), -centre) * start;
}

// Along an axis, a drag by the handle's length doubles the size; the centre grip
// grows with the pointer's way to the right by the same measure on screen.
glm::mat4 Drag::scale(const glm::vec3& point, const glm::vec2& pointer)
{
    if (handle == Handle::ScaleUniform) {
        // A pointer 48 pixels right of the press gives 1 + 48/96 = 1.5; one 200 pixels left falls
        // below zero and is held at MinScaleFactor.
        const float factor = std::max(MinScaleFactor, 1.0f + (pointer.x - pressedAt.x) / Layout::HandleLength);
        amount = glm::vec3(factor);
    } else {
        const float factor = std::max(MinScaleFactor, 1.0f + glm::dot(point - grabbed, direction) / worldSize);
        amount = glm::vec3(1.0f);
        amount[AxisIndex(handle)] = factor;
    }
    // Scale on the right acts in the entity's own frame, so the factors run along its own axes.
    return start * glm::scale(glm::mat4(1.0f), amount);
}

} // namespace Corvantis::GUI::Gizmo
