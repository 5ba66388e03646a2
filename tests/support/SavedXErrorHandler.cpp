#include "support/SavedXErrorHandler.h"

#include <X11/Xlib.h>

namespace {
// In place for the moment the saved handler is read: an error of another thread
// in that moment is let go rather than ending the process.
int ignore(Display*, XErrorEvent*) { return 0; }
} // namespace

SavedXErrorHandler::SavedXErrorHandler() : saved(reinterpret_cast<AnyFunction>(XSetErrorHandler(&ignore)))
{
    XSetErrorHandler(reinterpret_cast<XErrorHandler>(saved));
}

SavedXErrorHandler::~SavedXErrorHandler() { XSetErrorHandler(reinterpret_cast<XErrorHandler>(saved)); }
