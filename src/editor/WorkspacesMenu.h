#pragma once

#include "app/gui/SaveWorkspaceAsDialog.h"

#include <string>
#include <vector>

namespace Corvantis::GUI {

// The Workspaces sub-menu of the Window menu: the workspaces to choose from and
// the commands on the current one. A command that fails tells the user in a
// message box and does not switch.
class WorkspacesMenu {
public:
    // The sub-menu's items; call between its BeginMenu and EndMenu.
    static void DrawItems();
    // Ends the (hidden) label of each workspace's item.
    static constexpr const char* NameSuffix = "##Workspace";

    // The items' actions.
    // Switches to the named workspace, asking first about unsaved layout changes.
    static void Choose(const std::string& name);
    static void SaveCurrent();
    // Asks for a name, then saves the layout under it (SaveAs) or copies the
    // current workspace file to it (Duplicate), and switches to it.
    static void AskForName(SaveWorkspaceAsDialog::Mode mode);
    // Saves the layout as the current workspace's variant for the present
    // monitor arrangement and switches to it.
    static void SaveForTopology();
    // While the current file is such a variant: removes it and switches back to
    // the workspace's base file. Otherwise nothing.
    static void RevertTopology();
    static void AskToDeleteCurrent();
    // File dialogs for the exchange archives.
    static void ChooseArchiveToImport();
    static void ChooseArchiveToExport();

    // The workspace names listed, read from the folder the first time.
    static const std::vector<std::string>& Names();
    // Reads them again.
    static void Rescan();

private:
    static void nameAnswered(SaveWorkspaceAsDialog::Mode mode, const std::string& name);

    static inline std::vector<std::string> names;
};

} // namespace Corvantis::GUI
