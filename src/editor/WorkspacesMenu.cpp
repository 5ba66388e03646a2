/*
 * Draws the Workspaces sub-menu and turns each item into calls on Workspaces, reporting failures
 * in message boxes. Names keeps its own copy of the list, read from Workspaces::List on first use
 * and refreshed by Rescan after commands that create, import or remove files. Commands that need
 * an answer register a callback with GuiManager and open a dialog, so their work runs later, when
 * the user answers, not inside DrawItems.
 */
#include "editor/WorkspacesMenu.h"

#include "app/Gettext.h"
#include "app/gui/FileDialog.h"
#include "app/gui/GuiManager.h"
#include "app/gui/MsgBox.h"
#include "editor/Workspaces.h"

#include <imgui.h>

#include <memory>

namespace fs = std::filesystem;

namespace Corvantis::GUI {

namespace {

// The translation context shared by the command labels, passed to pgettext.
constexpr const char* Context = "Menu|Window|Workspaces|";
const ImVec2 DialogMinSize(800.0f, 500.0f);

// Command labels go through translation; workspace names are drawn as they are.
bool item(const char* text) { return ImGui::MenuItem(Corvantis::pgettext(Context, text)); }

fs::path fileOf(const std::string& name) { return Workspaces::GetDirectory() / (name + ".ini"); }

// Queues the file dialog of an archive command; the answer comes back with the
// chosen path when it was confirmed.
void chooseArchive(const char* key, const char* title, FileDialog::Config config,
                   WorkspaceArchive::Outcome (*command)(const fs::path&))
{
    GuiManager& manager = GuiManager::Get();
    manager.OpenFileDialog(
        key,
        [command](bool confirmed, void* chosen) {
            if (!confirmed)
                return;
            // The file dialog hands the chosen path as a std::string.
            const WorkspaceArchive::Outcome outcome = command(*static_cast<std::string*>(chosen));
            if (!outcome.Ok())
                Workspaces::ReportFailure(outcome.problem);
            // Rescans after a failure too, so a partly changed folder is never listed from a stale
            // copy.
            WorkspacesMenu::Rescan();
        },
        ImGuiWindowFlags_NoCollapse, DialogMinSize);
    // The answer handler was registered under the same key just before, which ties the dialog's
    // result to this command.
    FileDialog::Get().Open(key, title, ".corvws", config);
}

} // namespace

void WorkspacesMenu::DrawItems()
{
    // Identified apart from the commands: a workspace may be named like one.
    for (const std::string& name : Names()) {
        // ImGui shows only the text before "##" but builds the item's ID from the whole label, so
        // a workspace named "Save Current Workspace" gets another ID than the command.
        if (ImGui::MenuItem((name + NameSuffix).c_str()))
            Choose(name);
    }
    ImGui::Separator();
    if (item("Save Current Workspace"))
        SaveCurrent();
    if (item("Duplicate Workspace..."))
        AskForName(SaveWorkspaceAsDialog::Duplicate);
    if (item("Save Workspace As..."))
        AskForName(SaveWorkspaceAsDialog::SaveAs);
    ImGui::Separator();
    if (item("Save for this Topology"))
        SaveForTopology();
    if (item("Revert this Topology"))
        RevertTopology();
    ImGui::Separator();
    if (item("Import Workspace..."))
        ChooseArchiveToImport();
    if (item("Export Workspace..."))
        ChooseArchiveToExport();
    ImGui::Separator();
    if (item("Delete Current Workspace..."))
        AskToDeleteCurrent();
}

const std::vector<std::string>& WorkspacesMenu::Names()
{
    // An empty list is read again on each call, but Workspaces::List answers from its own cache
    // while the folder is unchanged.
    if (names.empty())
        names = Workspaces::List();
    return names;
}

void WorkspacesMenu::Rescan() { names = Workspaces::List(true); }

void WorkspacesMenu::Choose(const std::string& name) { Workspaces::Choose(fileOf(name)); }

void WorkspacesMenu::SaveCurrent()
{
    if (!Workspaces::Save()) {
        Workspaces::ReportFailure("The workspace \"" + Workspaces::GetCurrentName() +
                                  "\" could not be saved. See the log.");
        return;
    }
    // The first save of a workspace (Default on a fresh settings folder) makes its file.
    Rescan();
}

void WorkspacesMenu::AskForName(SaveWorkspaceAsDialog::Mode mode)
{
    auto dialog = std::make_shared<SaveWorkspaceAsDialog>(mode, Workspaces::GetDirectory());
    GuiManager& manager = GuiManager::Get();
    const DialogEntry entry = manager.AddDialog(
        dialog,
        [mode](bool accepted, void* name) {
            // The dialog's name arrives as a C string and is copied into std::string for
            // nameAnswered.
            if (accepted)
                nameAnswered(mode, static_cast<const char*>(name));
        },
        true, ImGuiWindowFlags_NoCollapse, DialogMinSize);
    manager.OpenDialog(entry.title);
}

void WorkspacesMenu::nameAnswered(SaveWorkspaceAsDialog::Mode mode, const std::string& name)
{
    const fs::path file = fileOf(name);
    // The dialog answers a name that is taken only once the user agreed to replace it.
    const bool written =
        mode == SaveWorkspaceAsDialog::Duplicate ? Workspaces::Duplicate(file, true) : Workspaces::Save(file);
    if (!written) {
        Workspaces::ReportFailure("The workspace \"" + name + "\" could not be written. See the log.");
        return;
    }
    // Switch applies FileFor, so a variant of the new name for the present monitors would be
    // loaded instead.
    Workspaces::Switch(file);
    Rescan();
}

void WorkspacesMenu::SaveForTopology()
{
    const std::string topology = Workspaces::GetTopology();
    // Empty when the windowing library reports no monitors.
    if (topology.empty()) {
        Workspaces::ReportFailure("No monitor arrangement is known, so there is no variant to save.");
        return;
    }
    const fs::path file = Workspaces::GetDirectory() / (Workspaces::GetCurrentName() + "@" + topology + ".ini");
    if (!Workspaces::Save(file)) {
        Workspaces::ReportFailure("The layout for this monitor arrangement could not be saved. See the log.");
        return;
    }
    Workspaces::Switch(file);
}

void WorkspacesMenu::RevertTopology()
{
    // Only a variant is removed; on a base file the command does nothing.
    if (!Workspaces::IsTopologyOverride())
        return;
    // DeleteCurrent removes the variant and switches to the base file, where FileFor no longer
    // finds that variant.
    if (!Workspaces::DeleteCurrent(fileOf(Workspaces::GetCurrentName())))
        Workspaces::ReportFailure("The layout for this monitor arrangement could not be removed. See the log.");
}

void WorkspacesMenu::AskToDeleteCurrent()
{
    const std::string name = Workspaces::GetCurrentName();
    MsgBox::ShowMsgBox("Delete Workspace", "Are you sure you want to delete the workspace: " + name + "?",
                       MsgBox::YesNoCancel, [name](MsgBox::Result* result) {
                           // Only Yes deletes; No and Cancel just close the box.
                           if (result->value != MsgBox::ResultYes)
                               return;
                           // No argument, so after removal the switch goes to "Default.ini".
                           if (!Workspaces::DeleteCurrent())
                               Workspaces::ReportFailure("The workspace \"" + name +
                                                         "\" could not be deleted. See the log.");
                           // Rescans even when the deletion failed.
                           Rescan();
                       });
}

void WorkspacesMenu::ChooseArchiveToImport()
{
    // Import opens with an empty start folder.
    chooseArchive("ImportWorkspace", "Import Workspace",
                  GuiManager::Get().MakeFileDialogConfig("", FileDialog::FlagModal), &Workspaces::Import);
}

void WorkspacesMenu::ChooseArchiveToExport()
{
    FileDialog::Config config =
        GuiManager::Get().MakeFileDialogConfig(Workspaces::GetDirectory().string(), FileDialog::FlagModal);
    config.mode = FileDialog::Mode::SaveFile;
    config.fileName = Workspaces::GetCurrentName() + ".corvws";
    chooseArchive("ExportWorkspace", "Export Workspace", config, &Workspaces::Export);
}

} // namespace Corvantis::GUI
