#pragma once

#include "editor/AutoSave.h"
#include "editor/Details.h"
#include "editor/Hierarchy.h"
#include "editor/TopBar.h"

// The editor's docked interface as one object, drawn once per frame in a fixed
// order: the editor views, the hierarchy, the inspector (with its Add Component
// dialog), the main menu bar (which draws every window of the window manager
// after it) and the autosave notice. Made with the Application and kept for the
// whole run, also across user-interface restarts, so the selection and the open
// flags survive a workspace switch.
class EditorUI {
public:
    void Draw();
    // Before the main dock space: tells the dock host which of these windows Draw
    // will not draw this frame, so that the frame is laid out without them (the
    // first frame after a layout loads included).
    void SkipClosedWindows() const;

    // The entity tree and the selection; it points the inspector at the selected entity.
    Hierarchy hierarchy{details};
    Corvantis::GUI::TopBar topBar;
    // The inspector; its Add Component dialog is the editor's only one.
    Corvantis::GUI::Details details;
    Corvantis::GUI::AutoSave autoSave;
    // Set when built; nothing in the editor changes them.
    bool showViews = true;
    bool showHierarchy = true;
    bool showDetails = true;
};
