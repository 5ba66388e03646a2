#include "app/gui/CustomDialog.h"

namespace Corvantis::GUI {

void CustomDialog::answer(bool accepted, void* result) const
{
    if (entry == nullptr || !entry->callback)
        return;
    // A copy: the callback may queue a dialog that replaces this entry's own.
    const DialogCallback callback = entry->callback;
    callback(accepted, result);
}

} // namespace Corvantis::GUI
