#pragma once

#include "app/gui/DialogEntry.h"
#include "app/gui/Window.h"

#include <string>

namespace Corvantis::GUI {

// A window with a title that shows itself as a modal popup and reports the user's
// answer through the callback of its queue entry.
class CustomDialog : public Window {
public:
    CustomDialog() : Window(false) {}

    // The popup's name and the dialog's key in the window manager's queue.
    virtual std::string GetTitle() = 0;

    // Set by the window manager right before every Draw; valid during Draw only.
    DialogEntry* entry = nullptr;

protected:
    // Hands the answer to the entry's callback, when there is one.
    void answer(bool accepted, void* result) const;
};

} // namespace Corvantis::GUI
