#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Corvantis::GUI {

// What a file dragged out of the project browser carries, as the drag-and-drop
// payload "PROJECT_BROWSER_FILE": the browser's file kind (0 for images) and the
// file's full path. The payload holds its own copy of both (the kind's four bytes,
// then the path's), so a drop never reads anything the source may have changed.
struct ProjectBrowserFilePayload {
    static constexpr const char* Type = "PROJECT_BROWSER_FILE";
    // The file kind of images (".png", ".jpg", ".gif").
    static constexpr std::int32_t ImageKind = 0;

    std::int32_t fileKind = 0;
    std::string path;

    // Makes this the payload of the drag source being drawn (between the GUI
    // library's BeginDragDropSource and EndDragDropSource).
    void SetAsDragPayload() const;
    // The payload dropped on the drop target being drawn (between BeginDragDropTarget
    // and EndDragDropTarget) in this frame; nothing while none was dropped, or for
    // a payload too short to hold a kind.
    static std::optional<ProjectBrowserFilePayload> AcceptDrop();
};

} // namespace Corvantis::GUI
