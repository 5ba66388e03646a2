/*
 * AxisIndex tries each family's first handle and returns the offset from it when that is 0, 1 or
 * 2; None and the screen and uniform grips get -1.
 */
#include "app/gui/gizmo/Handle.h"

namespace Corvantis::GUI::Gizmo {

namespace {
int offsetFrom(Handle handle, Handle first) { return static_cast<int>(handle) - static_cast<int>(first); }
} // namespace

int AxisIndex(Handle handle)
{
    for (const Handle first : {Handle::TranslateX, Handle::TranslatePlaneX, Handle::RotateX, Handle::ScaleX}) {
        const int offset = offsetFrom(handle, first);
        if (offset >= 0 && offset < 3)
            return offset;
    }
    return -1;
}

} // namespace Corvantis::GUI::Gizmo
