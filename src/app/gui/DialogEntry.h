#pragma once

#include <imgui.h>

#include <functional>
#include <memory>
#include <string>

namespace Corvantis::GUI {

class CustomDialog;

// The answer of a dialog: whether the user accepted, and a pointer to the value
// the dialog class defines (a file dialog's is a std::string holding the path).
// The pointed-to value lives for the duration of the call only.
using DialogCallback = std::function<void(bool accepted, void* result)>;

// One queued dialog, or one file-dialog registration (no dialog; title is the
// file dialog's key).
struct DialogEntry {
    std::shared_ptr<CustomDialog> dialog;
    std::string title;
    int flags = 0;
    ImVec2 minSize{0.0f, 0.0f};
    DialogCallback callback;
};

} // namespace Corvantis::GUI
