#pragma once

#include <imgui.h>

// The window layout of a first start, made with the dock builder: the editor views
// in the centre of the main dock space, the hierarchy on the left, the inspector
// on the right and the logs and project browser at the bottom. The editor ships
// it as "res/config/Default.ini" (written from Build by the layout test) and
// copies that into a workspaces folder it has just created.
class DefaultLayout {
public:
    // The workspace file the editor ships, relative to its folder.
    static constexpr const char* ShippedFile = "res/config/Default.ini";

    // Lays out the main dock space with that id in the current GUI context, whose
    // dock host must exist. Windows are docked by title and need not exist yet; an
    // area without windows takes no room.
    static void Build(ImGuiID mainDockSpace);
};
