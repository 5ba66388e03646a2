#include "support/XConnection.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace {

// The connections of this kind, with the code of the first error each has had
// since it was last asked (0 for none). Xlib has one error handler per process.
std::mutex connectionsMutex;
std::unordered_map<Display*, int> firstErrors;
XErrorHandler previousHandler = nullptr;
std::once_flag handlerInstalled;

int keepError(Display* display, XErrorEvent* event)
{
    {
        std::lock_guard lock(connectionsMutex);
        if (auto found = firstErrors.find(display); found != firstErrors.end()) {
            if (found->second == 0)
                found->second = event->error_code;
            return 0;
        }
    }
    return previousHandler != nullptr ? previousHandler(display, event) : 0;
}

// Errors of requests about a window, or about what went with it, once it is gone:
// the core ones, and the errors of extensions (as the damage extension's).
bool explainedByAGoneWindow(int code)
{
    return code == BadWindow || code == BadDrawable || code == BadMatch || code >= FirstExtensionError;
}

} // namespace

XConnection::XConnection(const std::string& displayName) : display(XOpenDisplay(displayName.c_str()))
{
    if (display == nullptr)
        return;
    std::call_once(handlerInstalled, [] { previousHandler = XSetErrorHandler(keepError); });
    std::lock_guard lock(connectionsMutex);
    firstErrors[display] = 0;
}

XConnection::~XConnection()
{
    if (display == nullptr)
        return;
    // Answers still due are taken while the connection is listed; closing then
    // sends nothing that could fail.
    XSync(display, False);
    {
        std::lock_guard lock(connectionsMutex);
        firstErrors.erase(display);
    }
    XCloseDisplay(display);
}

bool XConnection::WindowGone()
{
    if (display == nullptr)
        return false;
    XSync(display, False);
    int code = 0;
    {
        std::lock_guard lock(connectionsMutex);
        code = std::exchange(firstErrors[display], 0);
    }
    if (code != 0 && !explainedByAGoneWindow(code))
        std::fprintf(stderr, "X error %d on a connection of the test support\n", code);
    return code != 0;
}
