/*
 * Of places the gizmo (its centre, the view basis, the world length one handle spans on screen,
 * the entity's unit axes), then adds rings, scale handles and move handles in that order, each
 * projected to screen and dropped whole if a point cannot be. HitTest picks among those shapes by
 * rank, then distance, with ties going to the shape added first. DirectionOf gives a Drag its axis
 * or normal.
 */
#include "app/gui/gizmo/Layout.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace Corvantis::GUI::Gizmo {

namespace {
// Axis handles run from this share of their length out to the end, clear of the
// centre grip.
constexpr float AxisStart = 0.12f;
// The plane squares span this share of the handle length along both of their axes.
constexpr float PlaneNear = 0.25f;
// So a square covers the 0.25 to 0.5 share of both of its axes, away from the axis handles.
constexpr float PlaneFar = 0.5f;
// The ring that turns about the line of sight lies outside the axis rings.
constexpr float ScreenRingRadius = 1.2f;
constexpr int RingPoints = 48;
// An axis shorter on screen than this share of its length points at the viewer;
// a plane or ring whose normal is turned further than this from the line of sight
// is seen edge-on.
constexpr float MinAxisShare = 0.2f;
// A dot of 0.2 either way lets a normal turn up to about 78 degrees from the line of sight.
constexpr float MinFacing = 0.2f;
// The centre grips take the pointer a little beyond their drawn edge.
constexpr float DiscSlack = 2.0f;

constexpr std::array<glm::vec3, 3> WorldAxes{glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f),
                                             glm::vec3(0.0f, 0.0f, 1.0f)};

bool finite(const glm::mat4& matrix)
{
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            if (!std::isfinite(matrix[column][row]))
                return false;
        }
    }
    return true;
}

Handle offset(Handle first, int index) { return static_cast<Handle>(static_cast<int>(first) + index); }

// Every bit asked for must be set: has(op, Translate) needs all three move bits.
bool has(int operation, int bits) { return (operation & bits) == bits; }

// Ranks of the grips when several lie under the pointer: lower wins.
int rankOf(Shape::Kind kind)
{
    switch (kind) {
    case Shape::Kind::Disc: return 0;
    case Shape::Kind::Quad: return 1;
    default: return 2;
    }
}

bool grabs(const Shape& shape, float distance)
{
    switch (shape.kind) {
    case Shape::Kind::Disc: return distance <= DiscSlack;
    // A square takes the pointer only at distance zero, with no slack.
    case Shape::Kind::Quad: return distance == 0.0f;
    default: return distance <= Layout::GrabDistance;
    }
}
} // namespace

std::optional<Layout> Layout::Of(const Viewport& viewport, int operation, Space space, const glm::mat4& matrix)
{
    Layout layout;
    if (!layout.place(viewport, matrix))
        return std::nullopt;
    // ownAxes stay as placed, so scaling keeps the entity's own axes in world space.
    if (space == World)
        layout.axes = WorldAxes;
    // ScaleUniform's disc goes in before TranslateScreen's, so with both shown at the same centre
    // HitTest gives the tie to the scale grip.
    layout.addRotate(viewport, operation);
    layout.addScale(viewport, operation);
    layout.addTranslate(viewport, operation);
    return layout;
}

bool Layout::place(const Viewport& viewport, const glm::mat4& matrix)
{
    if (!finite(matrix) || !finite(viewport.view) || !finite(viewport.projection))
        return false;
    centre = glm::vec3(matrix[3]);
    const auto onScreen = viewport.WorldToScreen(centre);
    const auto sight = onScreen ? viewport.ScreenRay(*onScreen) : std::nullopt;
    if (!sight)
        return false;
    screenCentre = *onScreen;
    viewDirection = sight->direction;

    // The camera's up in the world is the second column of the inverse view; looking straight
    // along it leaves no right-hand direction, and placing fails.
    const glm::vec3 cameraUp = glm::vec3(glm::inverse(viewport.view)[1]);
    const glm::vec3 across = glm::cross(viewDirection, cameraUp);
    if (glm::length(across) == 0.0f)
        return false;
    viewRight = glm::normalize(across);
    viewUp = glm::cross(viewRight, viewDirection);

    const auto aside = viewport.WorldToScreen(centre + viewRight);
    const float pixelsPerUnit = aside ? glm::length(*aside - screenCentre) : 0.0f;
    // With 48 pixels per world unit, worldSize is 96/48 = 2. The negated test also turns away NaN.
    if (!(pixelsPerUnit > 0.0f) || !std::isfinite(HandleLength / pixelsPerUnit))
        return false;
    worldSize = HandleLength / pixelsPerUnit;

    for (std::size_t i = 0; i < 3; ++i) {
        const glm::vec3 column(matrix[static_cast<int>(i)]);
        const float length = glm::length(column);
        // Columns lose their scale, and a collapsed one falls back to the world axis; skew between
        // them is kept.
        ownAxes[i] = length > std::numeric_limits<float>::epsilon() ? column / length : WorldAxes[i];
    }
    axes = ownAxes;
    return true;
}

void Layout::addTranslate(const Viewport& viewport, int operation)
{
    for (int i = 0; i < 3; ++i) {
        const glm::vec3& axis = axes[static_cast<std::size_t>(i)];
        // TranslateX << i gives TranslateX, Y and Z for i of 0, 1 and 2; RotateX and ScaleX shift
        // the same way.
        if (has(operation, TranslateX << i) && showsAxis(viewport, axis))
            addSegment(viewport, offset(Handle::TranslateX, i), centre + axis * (AxisStart * worldSize),
                       centre + axis * worldSize);
    }
    for (int normal = 0; normal < 3; ++normal) {
        // The square normal to z (normal 2) spans x and y, needs both their move bits and becomes
        // TranslatePlaneZ.
        const int first = (normal + 1) % 3;
        const int second = (normal + 2) % 3;
        if (!has(operation, (TranslateX << first) | (TranslateX << second)) ||
            !facesViewer(axes[static_cast<std::size_t>(normal)]))
            continue;
        const glm::vec3 u = axes[static_cast<std::size_t>(first)] * worldSize;
        const glm::vec3 v = axes[static_cast<std::size_t>(second)] * worldSize;
        addPolygon(viewport, offset(Handle::TranslatePlaneX, normal), Shape::Kind::Quad,
                   {centre + u * PlaneNear + v * PlaneNear, centre + u * PlaneFar + v * PlaneNear,
                    centre + u * PlaneFar + v * PlaneFar, centre + u * PlaneNear + v * PlaneFar});
    }
    if (has(operation, Translate))
        addDisc(Handle::TranslateScreen, CentreRadius);
}

void Layout::addRotate(const Viewport& viewport, int operation)
{
    for (int i = 0; i < 3; ++i) {
        const glm::vec3& axis = axes[static_cast<std::size_t>(i)];
        if (!has(operation, RotateX << i) || !facesViewer(axis))
            continue;
        // The ring's own plane, square to its axis even where the axes are skewed.
        const glm::vec3& next = axes[static_cast<std::size_t>((i + 1) % 3)];
        // Takes out of the next axis its part along this one; if nothing is left, the view's right
        // stands in.
        glm::vec3 u = next - axis * glm::dot(next, axis);
        u = glm::length(u) > 0.0f ? glm::normalize(u) : viewRight;
        addRing(viewport, offset(Handle::RotateX, i), u, glm::cross(axis, u), worldSize);
    }
    // The screen ring is not checked for facing, since it lies in the view plane.
    if (has(operation, RotateScreen))
        addRing(viewport, Handle::RotateScreen, viewRight, viewUp, worldSize * ScreenRingRadius);
}

void Layout::addScale(const Viewport& viewport, int operation)
{
    for (int i = 0; i < 3; ++i) {
        const glm::vec3& axis = ownAxes[static_cast<std::size_t>(i)];
        if (has(operation, ScaleX << i) && showsAxis(viewport, axis))
            addSegment(viewport, offset(Handle::ScaleX, i), centre + axis * (AxisStart * worldSize),
                       centre + axis * worldSize);
    }
    // Only the full set of three scale bits adds the uniform grip.
    if (has(operation, Scale))
        addDisc(Handle::ScaleUniform, CentreRadius);
}

void Layout::addSegment(const Viewport& viewport, Handle handle, const glm::vec3& from, const glm::vec3& to)
{
    addPolygon(viewport, handle, Shape::Kind::Segment, {from, to});
}

void Layout::addPolygon(const Viewport& viewport, Handle handle, Shape::Kind kind, const std::vector<glm::vec3>& points)
{
    Shape shape{handle, kind, {}, 0.0f};
    shape.points.reserve(points.size());
    for (const glm::vec3& point : points) {
        const auto onScreen = viewport.WorldToScreen(point);
        // One point that cannot be shown drops the whole shape, not only that point.
        if (!onScreen)
            return;
        shape.points.push_back(*onScreen);
    }
    shapes.push_back(std::move(shape));
}

void Layout::addRing(const Viewport& viewport, Handle handle, const glm::vec3& u, const glm::vec3& v, float radius)
{
    std::vector<glm::vec3> points;
    points.reserve(RingPoints);
    for (int i = 0; i < RingPoints; ++i) {
        const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / RingPoints;
        points.push_back(centre + (u * std::cos(angle) + v * std::sin(angle)) * radius);
    }
    addPolygon(viewport, handle, Shape::Kind::Loop, points);
}

void Layout::addDisc(Handle handle, float radius)
{
    // Discs sit on the screen centre found in place, in pixels, so they are never dropped.
    shapes.push_back({handle, Shape::Kind::Disc, {screenCentre}, radius});
}

bool Layout::showsAxis(const Viewport& viewport, const glm::vec3& axis) const
{
    const auto end = viewport.WorldToScreen(centre + axis * worldSize);
    // With HandleLength at 96, the end must land at least 19.2 pixels from the centre.
    return end && glm::length(*end - screenCentre) >= MinAxisShare * HandleLength;
}

bool Layout::facesViewer(const glm::vec3& normal) const
{
    return std::abs(glm::dot(normal, viewDirection)) >= MinFacing;
}

Handle Layout::HitTest(const glm::vec2& point) const
{
    Handle best = Handle::None;
    int bestRank = std::numeric_limits<int>::max();
    float bestDistance = std::numeric_limits<float>::max();
    for (const Shape& shape : shapes) {
        const float distance = shape.DistanceTo(point);
        const int rank = rankOf(shape.kind);
        // A better rank wins even when farther; within a rank only a strictly nearer shape
        // replaces the best, so ties stay with the earlier shape.
        if (!grabs(shape, distance) || rank > bestRank || (rank == bestRank && distance >= bestDistance))
            continue;
        best = shape.handle;
        bestRank = rank;
        bestDistance = distance;
    }
    return best;
}

glm::vec3 Layout::DirectionOf(Handle handle) const
{
    const int index = AxisIndex(handle);
    // None and the screen and uniform grips work along the line of sight, turned towards the
    // viewer.
    if (index < 0)
        return -viewDirection;
    const bool scaling = handle >= Handle::ScaleX && handle <= Handle::ScaleZ;
    // Scale handles follow the entity's own axes even in world space, as addScale does.
    return (scaling ? ownAxes : axes)[static_cast<std::size_t>(index)];
}

} // namespace Corvantis::GUI::Gizmo
