/*
 * Runs the new-workspace-name modal in two states: the name field, where OK checks the name and
 * whether its file exists, and a replace question shown when it does; either state ends through
 * answerWith, which answers the queue entry's callback and closes the popup.
 */
#include "app/gui/SaveWorkspaceAsDialog.h"

#include "app/Gettext.h"
#include "app/gui/DialogButtons.h"
#include "app/gui/WorkspaceName.h"

#include <utility>

namespace Corvantis::GUI {

SaveWorkspaceAsDialog::SaveWorkspaceAsDialog(Mode mode, std::filesystem::path workspaceFolder)
    : mode(mode), workspaceFolder(std::move(workspaceFolder))
{
}

std::string SaveWorkspaceAsDialog::GetTitle()
{
    switch (mode) {
    case SaveAs: return std::string(WorkspaceName::TitleGlyph) + " " + Corvantis::gettext("Save to New Workspace");
    case Duplicate: return std::string(WorkspaceName::TitleGlyph) + " " + Corvantis::gettext("Duplicate Workspace");
    }
    return {};
}

void SaveWorkspaceAsDialog::Draw()
{
    const std::string title = GetTitle();
    // A popup needs a name: a dialog of no known mode cannot be shown.
    if (title.empty())
        return;
    if (!BeginModal(title, &open, ImGuiWindowFlags_AlwaysAutoResize))
        return;
    if (ImGui::IsWindowAppearing()) {
        // Each opening starts at the name field with no old refusal, though the typed name is
        // kept.
        askingToReplace = false;
        problem.reset();
    }
    if (askingToReplace)
        drawReplaceQuestion();
    else
        drawNameField();
    EndModal(title);
}

void SaveWorkspaceAsDialog::drawNameField()
{
    ImGui::TextUnformatted(Corvantis::gettext("Name for the new workspace:"));
    if (ImGui::IsWindowAppearing())
        ImGui::SetKeyboardFocusHere();
    if (ImGui::InputText("##WorkspaceName", name, sizeof name))
        problem.reset();
    if (problem)
        ImGui::TextColored(ImVec4(1.0f, 0.4f, 0.4f, 1.0f), "%s", problem->c_str());
    DialogButtons::OkCancel([this] { accept(); }, [this] { answerWith(false, {}); });
}

void SaveWorkspaceAsDialog::drawReplaceQuestion()
{
    const std::string exists =
        WorkspaceName::Insert(Corvantis::gettext("A workspace named \"%s\" already exists."), name);
    ImGui::TextUnformatted(exists.c_str());
    ImGui::TextUnformatted(Corvantis::gettext("Would you like to replace it?"));
    // No goes back to the name field with the name unchanged; Yes answers the name as typed.
    DialogButtons::YesNo([this] { answerWith(true, name); }, [this] { askingToReplace = false; });
}

void SaveWorkspaceAsDialog::accept()
{
    const std::string typed = name;
    problem = WorkspaceName::Problem(typed);
    if (problem)
        return;
    std::error_code error;
    // A name is taken when <name>.ini is in the folder; a failed check counts as not taken, so the
    // name is answered at once.
    if (std::filesystem::exists(workspaceFolder / (typed + ".ini"), error)) {
        askingToReplace = true;
        return;
    }
    answerWith(true, typed);
}

void SaveWorkspaceAsDialog::answerWith(bool accepted, std::string text)
{
    // The pointer is valid only while the callback runs, since text is this call's copy; Cancel
    // passes an empty text.
    answer(accepted, text.data());
    CloseModal(&open);
}

} // namespace Corvantis::GUI
