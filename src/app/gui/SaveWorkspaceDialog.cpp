/*
 * Shows the save-changes question for the current workspace as a modal and answers the queue
 * entry's callback with whether to save, then closes.
 */
#include "app/gui/SaveWorkspaceDialog.h"

#include "app/Gettext.h"
#include "app/gui/DialogButtons.h"
#include "app/gui/WorkspaceName.h"

#include <utility>

namespace Corvantis::GUI {

SaveWorkspaceDialog::SaveWorkspaceDialog(std::string workspaceName) : workspaceName(std::move(workspaceName)) {}

std::string SaveWorkspaceDialog::GetTitle()
{
    return std::string(WorkspaceName::TitleGlyph) + " " + Corvantis::gettext("Save Changes to Workspace");
}

void SaveWorkspaceDialog::Draw()
{
    // Built once per frame so BeginModal and EndModal get the same translated popup name.
    const std::string title = GetTitle();
    if (!BeginModal(title, &open, ImGuiWindowFlags_AlwaysAutoResize))
        return;
    const std::string changes =
        WorkspaceName::Insert(Corvantis::gettext("Changes have been made to the workspace: %s."), workspaceName);
    ImGui::TextUnformatted(changes.c_str());
    ImGui::TextUnformatted(Corvantis::gettext("Would you like to save these changes?"));
    DialogButtons::YesNoCancel(answerWith(true, true), answerWith(true, false), answerWith(false, false));
    EndModal(title);
}

std::function<void()> SaveWorkspaceDialog::answerWith(bool accepted, bool save)
{
    return [this, accepted, save] {
        // A local copy: the pointer given to the callback is valid only during the call.
        bool result = save;
        answer(accepted, &result);
        CloseModal(&open);
    };
}

} // namespace Corvantis::GUI
