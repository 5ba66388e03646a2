#include "editor/EditorUI.h"

#include "editor/EditorViews.h"

void EditorUI::Draw()
{
    if (showViews)
        DrawEditorViews();
    Corvantis::GUI::TopBar::Show();
    // Every frame: the notice knows when it is due.
    autoSave.Draw();
}
