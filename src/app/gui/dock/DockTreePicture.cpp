#include "app/gui/dock/DockTreePicture.h"

#include <cstring>

namespace Corvantis::GUI {

DockTreePicture::State DockTreePicture::State::Of(const ImDrawList& drawList)
{
    State state;
    state.vertexCount = drawList.VtxBuffer.Size;
    state.indexCount = drawList.IdxBuffer.Size;
    state.commandCount = drawList.CmdBuffer.Size;
    state.currentIndex = drawList._VtxCurrentIdx;
    state.header = drawList._CmdHeader;
    return state;
}

bool DockTreePicture::State::operator==(const State& other) const
{
    return vertexCount == other.vertexCount && indexCount == other.indexCount && commandCount == other.commandCount &&
        currentIndex == other.currentIndex && std::memcmp(&header, &other.header, sizeof(header)) == 0;
}

void DockTreePicture::BeginRecording(const ImDrawList& drawList) { recording = State::Of(drawList); }

void DockTreePicture::EndRecording(const ImDrawList& drawList, const std::string* pictureKey)
{
    kept = false;
    const State end = State::Of(drawList);
    // Drawing that opened a draw command of its own (another clip rectangle or
    // texture) cannot be appended to another frame's command as it is.
    if (pictureKey == nullptr || end.commandCount != recording.commandCount ||
        std::memcmp(&end.header, &recording.header, sizeof(end.header)) != 0)
        return;
    start = recording;
    key = *pictureKey;
    vertices.assign(drawList.VtxBuffer.Data + start.vertexCount, drawList.VtxBuffer.Data + end.vertexCount);
    indices.assign(drawList.IdxBuffer.Data + start.indexCount, drawList.IdxBuffer.Data + end.indexCount);
    kept = true;
    notePlacement(drawList);
}

bool DockTreePicture::Replay(ImDrawList& drawList, const std::string& pictureKey)
{
    if (!kept || pictureKey != key || !(State::Of(drawList) == start))
        return false;
    const int vertexCount = static_cast<int>(vertices.size());
    const int indexCount = static_cast<int>(indices.size());
    // Indices are stored as they were written, so they hold only from the same
    // first index on, and only while the list needs no new vertex offset.
    if (sizeof(ImDrawIdx) == 2 && drawList._VtxCurrentIdx + static_cast<unsigned int>(vertexCount) >= (1u << 16))
        return false;
    if (vertexCount == 0)
        return true;
    const bool inPlace = stillInPlace(drawList);
    // Reserving only grows the buffers (keeping their contents) and counts the
    // room in: what lies in it is the last frame's picture or is written now.
    drawList.PrimReserve(indexCount, vertexCount);
    if (!inPlace) {
        std::memcpy(drawList._VtxWritePtr, vertices.data(), vertices.size() * sizeof(ImDrawVert));
        std::memcpy(drawList._IdxWritePtr, indices.data(), indices.size() * sizeof(ImDrawIdx));
    }
    drawList._VtxWritePtr += vertexCount;
    drawList._IdxWritePtr += indexCount;
    drawList._VtxCurrentIdx += static_cast<unsigned int>(vertexCount);
    notePlacement(drawList);
    return true;
}

void DockTreePicture::notePlacement(const ImDrawList& drawList)
{
    placement = {&drawList, drawList.VtxBuffer.Data, drawList.IdxBuffer.Data, ImGui::GetFrameCount()};
}

// The list was reset for this frame and has grown to where the picture starts
// (the caller checked that), without its buffers moving since the picture went
// in during the last frame: nothing has written over the picture since. A list
// only frees its buffers after frames without its window, and a new buffer would
// have another address while the picture's window is alive. The first and last
// vertex and index are checked besides, as a guard against memory used anew.
bool DockTreePicture::stillInPlace(const ImDrawList& drawList) const
{
    if (placement.drawList != &drawList || placement.frame != ImGui::GetFrameCount() - 1 ||
        placement.vertices != drawList.VtxBuffer.Data || placement.indices != drawList.IdxBuffer.Data)
        return false;
    const size_t firstVertex = static_cast<size_t>(start.vertexCount);
    const size_t firstIndex = static_cast<size_t>(start.indexCount);
    if (static_cast<size_t>(drawList.VtxBuffer.Capacity) < firstVertex + vertices.size() ||
        static_cast<size_t>(drawList.IdxBuffer.Capacity) < firstIndex + indices.size())
        return false;
    const ImDrawVert* placedVertices = drawList.VtxBuffer.Data + firstVertex;
    const ImDrawIdx* placedIndices = drawList.IdxBuffer.Data + firstIndex;
    return !indices.empty() && std::memcmp(placedVertices, vertices.data(), sizeof(ImDrawVert)) == 0 &&
        std::memcmp(placedVertices + vertices.size() - 1, &vertices.back(), sizeof(ImDrawVert)) == 0 &&
        placedIndices[0] == indices.front() && placedIndices[indices.size() - 1] == indices.back();
}

} // namespace Corvantis::GUI
