#pragma once

#include "editor/AutoSave.h"
#include "editor/Details.h"
#include "editor/Hierarchy.h"

#include <imgui.h>

// The editor's docked interface, drawn once per frame: the editor views, the
// hierarchy, the inspector (with its Add Component dialog), the main menu bar
// (which draws every window of the window manager) and the autosave notice.
// Kept for the whole run, also across user-interface restarts.
class EditorUI {
public:
    void Draw();

    // The editor views window (Edit and Game tabs).
    static constexpr const char* ViewsTitle = "Editor";

    // The layout a first start shows, built into the main dock space: the logs and
    // the project browser as tabs along the bottom, the hierarchy on the left, the
    // inspector on the right and the editor views in the middle. Nothing floats over
    // another window. The bottom row is at most 320 pixels high (half the dock space
    // in a small main window). Call it once the frame's main menu bar is drawn.
    static void BuildDefaultLayout(ImGuiID dockSpace);

    // The entity tree and the selection; it points the inspector at the selected entity.
    Hierarchy hierarchy{details};
    // The inspector; its Add Component dialog is the editor's only one.
    Corvantis::GUI::Details details;
    Corvantis::GUI::AutoSave autoSave;
    bool showViews = true;
    bool showHierarchy = true;
    bool showDetails = true;

private:
    void drawViews();
};
