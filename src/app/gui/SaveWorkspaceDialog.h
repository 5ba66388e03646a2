#pragma once

#include "app/gui/CustomDialog.h"

#include <string>

namespace Corvantis::GUI {

// Asks whether unsaved layout changes of the current workspace are saved before
// another workspace is loaded. The answer (a bool: save or not) goes to the queue
// entry's callback: Yes (accepted, true), No (accepted, false), Cancel (not
// accepted, false); the close button answers nothing.
class SaveWorkspaceDialog : public CustomDialog {
public:
    explicit SaveWorkspaceDialog(std::string workspaceName);

    void Draw() override;
    std::string GetTitle() override;

    std::string workspaceName;

private:
    std::function<void()> answerWith(bool accepted, bool save);
};

} // namespace Corvantis::GUI
