/*
 * Draws every Shape of a Layout onto an ImGui draw list and, during a drag, prints the drag's
 * amount beside the pointer. Draw chooses one highlighted handle: the dragged one, or else the
 * hovered one. colourOf turns each shape's handle into a colour. drawShape then sends the shape by
 * kind to a polyline, drawSegment or drawDisc. All methods are static and keep no state between
 * frames. The amount text is drawn after all shapes, so it lies on top of them.
 */
#include "app/gui/gizmo/Painter.h"

#include <cstdio>

namespace Corvantis::GUI::Gizmo {

namespace {
// Sizes are in screen pixels. PlaneFillAlpha is on the 0–255 alpha scale that IM_COL32 and
// withAlpha use.
constexpr float LineThickness = 3.0f;
constexpr float RingThickness = 2.5f;
constexpr float ArrowLength = 12.0f;
constexpr float ArrowHalfWidth = 6.0f;
constexpr float BoxHalfSize = 5.0f;
constexpr int PlaneFillAlpha = 90;
constexpr ImU32 TextShadow = IM_COL32(0, 0, 0, 200);

ImVec2 toImVec(const glm::vec2& point) { return ImVec2(point.x, point.y); }

ImU32 withAlpha(ImU32 colour, int alpha)
{
    // Clears the alpha bits and ORs in the new alpha, keeping red, green and blue. alpha must stay
    // within 0–255 because the shifted value is not masked.
    return (colour & ~IM_COL32_A_MASK) | (static_cast<ImU32>(alpha) << IM_COL32_A_SHIFT);
}

// Relies on the Handle enum listing ScaleX through ScaleUniform as one contiguous run.
bool isScaleHandle(Handle handle) { return handle >= Handle::ScaleX && handle <= Handle::ScaleUniform; }
} // namespace

void Painter::Draw(ImDrawList& drawList, const Layout& layout, Handle hovered, const Drag* drag)
{
    // While a drag runs, its handle stays highlighted even if the pointer moves off it onto
    // another shape.
    const Handle highlighted = drag ? drag->GetHandle() : hovered;
    for (const Shape& shape : layout.Shapes())
        drawShape(drawList, shape, colourOf(shape.handle, shape.handle == highlighted));
    if (drag)
        drawAmount(drawList, *drag);
}

ImU32 Painter::colourOf(Handle handle, bool highlighted)
{
    if (highlighted)
        return HighlightColour;
    // A negative axis index, meaning a handle tied to no axis, takes ViewerColour. Otherwise the
    // index picks one of the three AxisColours.
    const int axis = AxisIndex(handle);
    return axis < 0 ? ViewerColour : AxisColours[axis];
}

void Painter::drawShape(ImDrawList& drawList, const Shape& shape, ImU32 colour)
{
    // Only Quad and Loop use this converted copy. Segment and Disc read shape.points directly.
    std::vector<ImVec2> points;
    points.reserve(shape.points.size());
    for (const glm::vec2& point : shape.points)
        points.push_back(toImVec(point));
    switch (shape.kind) {
    case Shape::Kind::Segment: drawSegment(drawList, shape, colour); break;
    case Shape::Kind::Quad:
        // The translucent fill goes first, so the full-colour outline stays visible over it.
        drawList.AddConvexPolyFilled(points.data(), static_cast<int>(points.size()), withAlpha(colour, PlaneFillAlpha));
        drawList.AddPolyline(points.data(), static_cast<int>(points.size()), colour, ImDrawFlags_Closed, 1.5f);
        break;
    case Shape::Kind::Loop:
        drawList.AddPolyline(points.data(), static_cast<int>(points.size()), colour, ImDrawFlags_Closed, RingThickness);
        break;
    case Shape::Kind::Disc: drawDisc(drawList, shape, colour); break;
    }
}

// Moves end in an arrowhead, scales in a square.
void Painter::drawSegment(ImDrawList& drawList, const Shape& shape, ImU32 colour)
{
    // Reads two points, so a Segment shape must carry both its start and its end.
    const glm::vec2 from = shape.points[0];
    const glm::vec2 to = shape.points[1];
    drawList.AddLine(toImVec(from), toImVec(to), colour, LineThickness);
    const glm::vec2 along = to - from;
    // A zero-length segment gets no tip, since normalize would divide by zero.
    if (glm::length(along) <= 0.0f)
        return;
    if (isScaleHandle(shape.handle)) {
        // A square 2 × BoxHalfSize = 10 px wide, centred on the segment's end.
        drawList.AddRectFilled(toImVec(to - glm::vec2(BoxHalfSize)), toImVec(to + glm::vec2(BoxHalfSize)), colour);
        return;
    }
    const glm::vec2 unit = glm::normalize(along);
    // side is the unit direction turned 90°. The triangle's apex lies ArrowLength past the end,
    // and its 12 px base crosses the end.
    const glm::vec2 side(-unit.y, unit.x);
    drawList.AddTriangleFilled(toImVec(to + unit * ArrowLength), toImVec(to + side * ArrowHalfWidth),
                               toImVec(to - side * ArrowHalfWidth), colour);
}

void Painter::drawDisc(ImDrawList& drawList, const Shape& shape, ImU32 colour)
{
    const ImVec2 centre = toImVec(shape.points[0]);
    // A scale disc is drawn as a filled square whose side is twice the radius.
    if (isScaleHandle(shape.handle)) {
        drawList.AddRectFilled(ImVec2(centre.x - shape.radius, centre.y - shape.radius),
                               ImVec2(centre.x + shape.radius, centre.y + shape.radius), colour);
        return;
    }
    // A translucent fill plus a 2 px outline. A segment count of 0 lets ImGui choose the circle's
    // smoothness.
    drawList.AddCircleFilled(centre, shape.radius, withAlpha(colour, PlaneFillAlpha));
    drawList.AddCircle(centre, shape.radius, colour, 0, 2.0f);
}

void Painter::drawAmount(ImDrawList& drawList, const Drag& drag)
{
    const glm::vec3& amount = drag.Amount();
    char text[96];
    const Handle handle = drag.GetHandle();
    // Rotate handles show amount.x alone with one decimal. Scale handles show three factors. All
    // other handles show three offsets, each with an explicit sign.
    if (handle >= Handle::RotateX && handle <= Handle::RotateScreen)
        std::snprintf(text, sizeof(text), "%.1f\xc2\xb0", static_cast<double>(amount.x));
    else if (isScaleHandle(handle))
        std::snprintf(text, sizeof(text), "x %.3f  y %.3f  z %.3f", static_cast<double>(amount.x),
                      static_cast<double>(amount.y), static_cast<double>(amount.z));
    else
        std::snprintf(text, sizeof(text), "%+.3f  %+.3f  %+.3f", static_cast<double>(amount.x),
                      static_cast<double>(amount.y), static_cast<double>(amount.z));
    const ImVec2 pointer = ImGui::GetIO().MousePos;
    // Offset 16 px right and 8 px down, so the text is not hidden under the cursor.
    const ImVec2 at(pointer.x + 16.0f, pointer.y + 8.0f);
    // The dark copy, one pixel down and right, acts as a shadow behind the text drawn next.
    drawList.AddText(ImVec2(at.x + 1.0f, at.y + 1.0f), TextShadow, text);
    drawList.AddText(at, ViewerColour, text);
}

} // namespace Corvantis::GUI::Gizmo
