#pragma once

#include "app/gui/Icons.h"
#include "app/gui/Window.h"

#include <functional>
#include <string>

namespace Corvantis::GUI {

// The window manager's one dialog for a document that failed to load: which file,
// the reader's error text, and, when the document can offer it, the action that
// recreates the file with its defaults.
class ConfigErrorDialog : public Window {
public:
    static constexpr const char* Title = ICON_CI_ERROR " Config Error";

    ConfigErrorDialog() : Window(false) {}

    // Fills the dialog for one failed load and opens it. A failure reported before
    // the user answered is replaced: the dialog shows the latest.
    void Show(std::string failedFileName, std::string errorText, std::function<void()> recreateAction);

    // Offers Recreate (when there is an action), Quit and Cancel. Quit asks the main
    // window to close and leaves the dialog open: the editor stops after the frame.
    void Draw() override;

    std::string fileName;
    std::string error;
    // Empty when the document cannot be recreated from here: no recreate button then.
    std::function<void()> recreate;
};

} // namespace Corvantis::GUI
