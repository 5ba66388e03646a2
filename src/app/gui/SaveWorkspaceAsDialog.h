#pragma once

#include "app/gui/CustomDialog.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace Corvantis::GUI {

// Asks for the name of a new workspace: to save the current layout under it
// (SaveAs) or to copy the current workspace file to it (Duplicate). OK answers
// (accepted, the name as char text), Cancel (not accepted, an empty text); the
// close button answers nothing. Names that cannot be a workspace file are refused
// in the dialog, and a name whose workspace exists is only answered once the user
// agrees to replace it.
class SaveWorkspaceAsDialog : public CustomDialog {
public:
    enum Mode : std::int32_t { SaveAs = 0, Duplicate = 1 };

    // workspaceFolder: where the workspace files are, to see whether a name is taken.
    SaveWorkspaceAsDialog(Mode mode, std::filesystem::path workspaceFolder);

    void Draw() override;
    std::string GetTitle() override;

    Mode mode;
    // The name being typed, zero-terminated: at most 127 bytes.
    char name[128] = {};

private:
    void drawNameField();
    void drawReplaceQuestion();
    void accept();
    void answerWith(bool accepted, std::string text);

    std::filesystem::path workspaceFolder;
    // Why the typed name was refused, shown until it is changed.
    std::optional<std::string> problem;
    // The typed name belongs to an existing workspace: the dialog asks first.
    bool askingToReplace = false;
};

} // namespace Corvantis::GUI
