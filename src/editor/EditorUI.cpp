#include "editor/EditorUI.h"

#include "app/gui/dock/DockHost.h"
#include "editor/EditorViews.h"

void EditorUI::Draw()
{
    if (showViews)
        DrawEditorViews();
    if (showHierarchy)
        hierarchy.Draw();
    // The inspector draws its Add Component dialog itself.
    if (showDetails && details.open)
        details.Draw();
    Corvantis::GUI::TopBar::Show();
    // Every frame: the notice knows when it is due.
    autoSave.Draw();
}

void EditorUI::SkipClosedWindows() const
{
    if (!showDetails || !details.open)
        Corvantis::GUI::DockHost::Skip(Corvantis::GUI::Details::Title);
}
