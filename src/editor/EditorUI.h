#pragma once

#include "editor/AutoSave.h"
#include "editor/TopBar.h"

// The editor's docked interface as one object, drawn once per frame in a fixed
// order: the editor views, the main menu bar (which draws every window of the
// window manager after it) and the autosave notice. Made with the Application and
// kept for the whole run, also across user-interface restarts, so the selection
// and the open flags survive a workspace switch.
class EditorUI {
public:
    void Draw();

    Corvantis::GUI::TopBar topBar;
    Corvantis::GUI::AutoSave autoSave;
    // Set when built; nothing in the editor changes them.
    bool showViews = true;
    bool showHierarchy = true;
    bool showDetails = true;
};
