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
}

bool DockTreePicture::Replay(ImDrawList& drawList, const std::string& pictureKey) const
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
    drawList.PrimReserve(indexCount, vertexCount);
    std::memcpy(drawList._VtxWritePtr, vertices.data(), vertices.size() * sizeof(ImDrawVert));
    std::memcpy(drawList._IdxWritePtr, indices.data(), indices.size() * sizeof(ImDrawIdx));
    drawList._VtxWritePtr += vertexCount;
    drawList._IdxWritePtr += indexCount;
    drawList._VtxCurrentIdx += static_cast<unsigned int>(vertexCount);
    return true;
}

} // namespace Corvantis::GUI
