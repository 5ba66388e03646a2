#pragma once

#include "editor/AutoSave.h"
#include "editor/Details.h"
#include "editor/Hierarchy.h"

// The editor's docked interface, drawn once per frame: the editor views, the
// hierarchy, the inspector (with its Add Component dialog), the main menu bar
// (which draws every window of the window manager) and the autosave notice.
// Kept for the whole run, also across user-interface restarts.
class EditorUI {
public:
    void Draw();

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
