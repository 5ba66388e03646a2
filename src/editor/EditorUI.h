#pragma once

#include "editor/AutoSave.h"

// The editor's docked interface, drawn once per frame: the editor views, the main
// menu bar (which draws every window of the window manager) and the autosave notice.
// Kept for the whole run, also across user-interface restarts.
class EditorUI {
public:
    void Draw();

    Corvantis::GUI::AutoSave autoSave;
    bool showViews = true;

private:
    void drawViews();
};
