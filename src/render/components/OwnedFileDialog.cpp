/*
 * Ties the editor's one shared file dialog to a single owner by key: Open records the key it
 * opened, Display shows and answers the dialog only while that key is both recorded and still
 * open, and the destructor closes a dialog still open under it.
 */
#include "render/components/OwnedFileDialog.h"

#include "app/Application.h"
#include "app/gui/FileDialog.h"
#include "app/gui/GuiManager.h"
#include "scene/project/Project.h"

namespace Corvantis::GUI {

OwnedFileDialog::~OwnedFileDialog()
{
    // The dialog is closed only while it is still open under this owner's key, so a dialog another
    // part of the editor has opened since is left alone.
    if (!key.empty() && FileDialog::Get().IsOpened(key))
        FileDialog::Get().Close();
}

void OwnedFileDialog::Open(const std::string& newKey, const std::string& title, const std::string& filter,
                           const std::string& startFolder)
{
    const auto config = GuiManager::Get().MakeFileDialogConfig(startFolder, FileDialog::FlagModal);
    FileDialog::Get().Open(newKey, title, filter, config);
    // Recording the key is what lets Display answer for this owner and the destructor close it.
    key = newKey;
}

std::string OwnedFileDialog::ProjectFolder()
{
    const auto project = Application::Get().GetProject();
    return project != nullptr ? project->root.string() : std::string();
}

void OwnedFileDialog::Display(const std::string& shownKey, const std::function<void(const std::string&)>& chosen)
{
    FileDialog& dialog = FileDialog::Get();
    if (key != shownKey)
        return;
    // Closed elsewhere, or taken over by another part of the editor.
    if (!dialog.IsOpened(shownKey)) {
        // Forgetting the key keeps this owner from later closing or answering a dialog it no
        // longer holds.
        key.clear();
        return;
    }
    if (!dialog.Display(shownKey, ImGuiWindowFlags_NoCollapse, ImVec2(0.0f, 0.0f)))
        return;
    if (dialog.IsOk())
        chosen(dialog.GetFilePathName());
    // Closed whether the user confirmed or cancelled, and the key cleared, so the next Display
    // call returns at once.
    dialog.Close();
    key.clear();
}

} // namespace Corvantis::GUI
