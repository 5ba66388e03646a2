#pragma once

#include "app/gui/gizmo/Handle.h"
#include "app/gui/gizmo/Operation.h"
#include "app/gui/gizmo/Shape.h"
#include "app/gui/gizmo/Viewport.h"

#include <glm/glm.hpp>

#include <array>
#include <optional>
#include <vector>

namespace Corvantis::GUI::Gizmo {

// Where the handles of one gizmo lie, in the world and on screen, for a model
// matrix seen through a viewport. The handles keep the same size on screen at
// any zoom; a handle seen end-on (an axis pointing at the viewer, a plane or a
// ring seen edge-on) is left out, since the pointer could not drag it.
class Layout {
public:
    // Length of an axis handle on screen, in pixels.
    static constexpr float HandleLength = 96.0f;
    // How near the pointer must come to a handle to grab it, in pixels.
    static constexpr float GrabDistance = 8.0f;
    // Radius of the centre grips, in pixels.
    static constexpr float CentreRadius = 7.0f;

    // Nothing when the gizmo cannot be shown: its centre is behind the viewer, the
    // matrix or the viewport does not hold finite numbers.
    static std::optional<Layout> Of(const Viewport& viewport, int operation, Space space, const glm::mat4& matrix);

    // The handle under a screen point, or Handle::None. Centre grips win over
    // plane squares, and those over the nearest axis or ring.
    Handle HitTest(const glm::vec2& point) const;

    const std::vector<Shape>& Shapes() const { return shapes; }
    const glm::vec3& Centre() const { return centre; }
    const glm::vec2& ScreenCentre() const { return screenCentre; }
    // The world direction (unit length) a handle works along: the axis of an axis
    // handle or a ring, the normal of a plane square, the line of sight towards the
    // viewer for the centre grips.
    glm::vec3 DirectionOf(Handle handle) const;
    // The world length an axis handle spans.
    float WorldSize() const { return worldSize; }
    // The line of sight through the centre, pointing away from the viewer.
    const glm::vec3& ViewDirection() const { return viewDirection; }

private:
    Layout() = default;

    bool place(const Viewport& viewport, const glm::mat4& matrix);
    void addTranslate(const Viewport& viewport, int operation);
    void addRotate(const Viewport& viewport, int operation);
    void addScale(const Viewport& viewport, int operation);
    // Shapes made of world points: dropped when a point cannot be shown.
    void addSegment(const Viewport& viewport, Handle handle, const glm::vec3& from, const glm::vec3& to);
    void addPolygon(const Viewport& viewport, Handle handle, Shape::Kind kind, const std::vector<glm::vec3>& points);
    void addRing(const Viewport& viewport, Handle handle, const glm::vec3& u, const glm::vec3& v, float radius);
    void addDisc(Handle handle, float radius);
    // An axis whose handle would be shorter than this share of HandleLength is
    // pointing at the viewer.
    bool showsAxis(const Viewport& viewport, const glm::vec3& axis) const;
    bool facesViewer(const glm::vec3& normal) const;

    std::vector<Shape> shapes;
    glm::vec3 centre{0.0f};
    glm::vec2 screenCentre{0.0f};
    std::array<glm::vec3, 3> axes{};
    // The axes the entity turned and scaled with, for scaling whatever the space.
    std::array<glm::vec3, 3> ownAxes{};
    float worldSize = 1.0f;
    glm::vec3 viewDirection{0.0f, 0.0f, -1.0f};
    glm::vec3 viewRight{1.0f, 0.0f, 0.0f};
    glm::vec3 viewUp{0.0f, 1.0f, 0.0f};
};

} // namespace Corvantis::GUI::Gizmo
