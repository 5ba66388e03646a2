/*
 * Packs a project browser file into the library's drag payload and unpacks it on drop, as the four
 * kind bytes followed by the path bytes with no terminator.
 */
#include "app/gui/ProjectBrowserFilePayload.h"

#include <imgui.h>

#include <cstring>
#include <vector>

namespace Corvantis::GUI {

void ProjectBrowserFilePayload::SetAsDragPayload() const
{
    // For example, "a.png" gives 4 + 5 = 9 bytes.
    std::vector<char> bytes(sizeof(fileKind) + path.size());
    std::memcpy(bytes.data(), &fileKind, sizeof(fileKind));
    std::memcpy(bytes.data() + sizeof(fileKind), path.data(), path.size());
    ImGui::SetDragDropPayload(Type, bytes.data(), bytes.size());
}

std::optional<ProjectBrowserFilePayload> ProjectBrowserFilePayload::AcceptDrop()
{
    const ImGuiPayload* payload = ImGui::AcceptDragDropPayload(Type);
    if (payload == nullptr || payload->Data == nullptr || payload->DataSize < static_cast<int>(sizeof(fileKind)))
        return std::nullopt;
    ProjectBrowserFilePayload dropped;
    const char* bytes = static_cast<const char*>(payload->Data);
    std::memcpy(&dropped.fileKind, bytes, sizeof(dropped.fileKind));
    // The path length comes from the payload size: 9 bytes give a 5-byte path, and exactly 4 bytes
    // an empty one.
    dropped.path.assign(bytes + sizeof(dropped.fileKind),
                        static_cast<std::size_t>(payload->DataSize) - sizeof(fileKind));
    return dropped;
}

} // namespace Corvantis::GUI
