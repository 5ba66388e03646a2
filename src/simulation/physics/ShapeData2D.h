#pragma once

#include "render/WorldToScreen.h"
#include "scene/ecs/Transform.h"

#include <glm/glm.hpp>
#include <imgui.h>

#include <vector>

namespace Corvantis::Physics {

using Graphics::WorldToScreen;

// The collision shape a rigid body holds, handed to it by a collider component.
// Offsets are in world units from the entity's position.
class ShapeData2D {
public:
    // Draws the outline into the current GUI window's draw list, every point of
    // Outline mapped through toScreen. `position` is not used: the transform places
    // the shape.
    virtual void DebugDraw(const glm::vec2& position, const ECS::Transform& transform,
                           const WorldToScreen& toScreen) const = 0;
    virtual ~ShapeData2D() = default;

    // The outline in world coordinates as a closed polygon (the last point joins
    // the first), before any mapping to the screen.
    virtual std::vector<glm::vec3> Outline(const ECS::Transform& transform) const = 0;

protected:
    // A closed line through the mapped points; the colour is scaled by the GUI's
    // global alpha.
    static void strokeOutline(const std::vector<glm::vec3>& points, const WorldToScreen& toScreen, ImU32 colour,
                              float thickness);
};

// The angle about Z in radians of a transform's rotation, as glm's eulerAngles
// gives it (an all-zero quaternion, the unset rotation, gives 0).
float AngleAboutZ(const glm::quat& rotation);

} // namespace Corvantis::Physics
