/*
 * Caches tab background meshes: shapeFor traces the library's tab background once per size, in
 * white, into a scratch draw list, and Draw copies the cached vertices to each tab's position and
 * recolours them. A cached shape is reused only while the size, rounding, border size, draw list
 * flags and white-pixel uv all match. The cache is emptied once it holds MaxShapes shapes.
 */
#include "app/gui/dock/DockTabShape.h"

namespace Corvantis::GUI {

namespace {
// Tracing in white lets fromTraced tell the fill and its transparent fringe apart from border
// vertices of any other colour.
constexpr ImU32 Traced = IM_COL32_WHITE;
constexpr ImU32 TracedFringe = IM_COL32(255, 255, 255, 0);
constexpr size_t MaxShapes = 64;
} // namespace

void DockTabShape::Draw(ImDrawList* drawList, const ImRect& rect, ImU32 colour)
{
    const Shape& shape = shapeFor(rect.GetSize(), drawList);
    const int vertexCount = static_cast<int>(shape.vertices.size());
    const int indexCount = static_cast<int>(shape.indices.size());
    drawList->PrimReserve(indexCount, vertexCount);
    // The cached indices count from zero, so each is offset by the list's current vertex index.
    const ImDrawIdx base = static_cast<ImDrawIdx>(drawList->_VtxCurrentIdx);
    ImDrawVert* vertex = drawList->_VtxWritePtr;
    for (const Vertex& traced : shape.vertices) {
        vertex->pos = ImVec2(traced.pos.x + rect.Min.x, traced.pos.y + rect.Min.y);
        vertex->uv = traced.uv;
        vertex->col = (colour & traced.keep) | traced.fixed;
        ++vertex;
    }
    ImDrawIdx* index = drawList->_IdxWritePtr;
    for (ImDrawIdx traced : shape.indices)
        *index++ = static_cast<ImDrawIdx>(base + traced);
    drawList->_VtxWritePtr = vertex;
    drawList->_IdxWritePtr = index;
    // Writing through the pointers does not advance the vertex index, so it is moved past the new
    // vertices here.
    drawList->_VtxCurrentIdx += static_cast<unsigned int>(vertexCount);
}

DockTabShape::Vertex DockTabShape::fromTraced(const ImDrawVert& traced)
{
    if (traced.col == Traced)
        return Vertex{traced.pos, traced.uv, 0xFFFFFFFFu, 0u};
    // Fringe vertices take the tab's RGB with zero alpha; border vertices keep their traced colour
    // whatever the tab colour.
    if (traced.col == TracedFringe)
        return Vertex{traced.pos, traced.uv, ~IM_COL32_A_MASK, 0u};
    return Vertex{traced.pos, traced.uv, 0u, traced.col};
}

const DockTabShape::Shape& DockTabShape::shapeFor(const ImVec2& size, const ImDrawList* target)
{
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImVec2 whiteUv = target->_Data->TexUvWhitePixel;
    for (const Shape& shape : shapes)
        if (shape.size.x == size.x && shape.size.y == size.y && shape.rounding == style.TabRounding &&
            shape.borderSize == style.TabBorderSize && shape.flags == target->Flags && shape.whiteUv.x == whiteUv.x &&
            shape.whiteUv.y == whiteUv.y)
            return shape;
    // Clearing everything at once keeps the cache bounded while tab sizes keep changing, as during
    // a resize.
    if (shapes.size() >= MaxShapes)
        shapes.clear();

    ImDrawList scratch(target->_Data);
    scratch._ResetForNewFrame();
    scratch.Flags = target->Flags;
    scratch.PushClipRectFullScreen();
    // Traced at the origin, so Draw only has to add the rect's corner.
    ImGui::TabItemBackground(&scratch, ImRect(ImVec2(0.0f, 0.0f), size), ImGuiTabItemFlags_None, Traced);

    Shape shape;
    shape.size = size;
    shape.rounding = style.TabRounding;
    shape.borderSize = style.TabBorderSize;
    shape.flags = target->Flags;
    shape.whiteUv = whiteUv;
    for (const ImDrawVert& traced : scratch.VtxBuffer)
        shape.vertices.push_back(fromTraced(traced));
    shape.indices.assign(scratch.IdxBuffer.begin(), scratch.IdxBuffer.end());
    shapes.push_back(std::move(shape));
    return shapes.back();
}

} // namespace Corvantis::GUI
