#include "app/platform/XErrorLog.h"

#include "app/platform/WindowDestroyWatch.h"

#include <spdlog/spdlog.h>

#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

// Last: the X11 headers define macros (None, Status, ...) that clash with ordinary names.
#include <X11/Xlib.h>
#include <X11/Xlibint.h>

namespace Corvantis::Platform {

namespace {

// An error is of one kind with another when its code and the request that failed are the same.
using Kind = std::tuple<int, int, int>;

struct Kept {
    std::mutex mutex;
    std::set<Kind> seen;
    // Described, not yet logged.
    std::vector<std::string> pending;
};

Kept& kept()
{
    static Kept instance;
    return instance;
}

// The request's name as the X server's error database gives it: a core request by
// its number, an extension's by the extension's name and its minor number. Reads
// only what the connection already holds: no request may be made from within the
// handler.
std::string requestName(Display* display, const XErrorEvent& event)
{
    char text[256] = {};
    if (event.request_code < 128) {
        const std::string number = std::to_string(event.request_code);
        XGetErrorDatabaseText(display, "XRequest", number.c_str(), "", text, sizeof text);
        return text[0] != '\0' ? std::string(text) : "request " + number;
    }
    for (const _XExtension* extension = display->ext_procs; extension != nullptr; extension = extension->next) {
        if (extension->codes.major_opcode != event.request_code || extension->name == nullptr)
            continue;
        const std::string key = std::string(extension->name) + "." + std::to_string(event.minor_code);
        XGetErrorDatabaseText(display, "XRequest", key.c_str(), "", text, sizeof text);
        return text[0] != '\0' ? std::string(text) + " (" + extension->name + ")" : key;
    }
    return "request " + std::to_string(event.request_code) + "." + std::to_string(event.minor_code);
}

std::string describe(Display* display, const XErrorEvent& event)
{
    char error[256] = {};
    XGetErrorText(display, event.error_code, error, sizeof error);
    char resource[32] = {};
    std::snprintf(resource, sizeof resource, "0x%lx", event.resourceid);
    return "X error " + std::string(error) + " in " + requestName(display, event) + " on resource " + resource +
        "; the editor carries on";
}

int keep(Display* display, XErrorEvent* event)
{
    WindowDestroyWatch::NoteError(event->resourceid, event->error_code);
    const Kind kind{event->error_code, event->request_code, event->minor_code};
    Kept& errors = kept();
    {
        std::lock_guard lock(errors.mutex);
        if (!errors.seen.insert(kind).second)
            return 0;
    }
    // Described outside the lock: the error texts are read from the error database.
    std::string text = describe(display, *event);
    std::lock_guard lock(errors.mutex);
    errors.pending.push_back(std::move(text));
    return 0;
}

} // namespace

void XErrorLog::Install() { XSetErrorHandler(&keep); }

void XErrorLog::Reclaim()
{
    if (XSetErrorHandler(&keep) != &keep)
        spdlog::warn("The X error handler had been replaced; it was put back, and X errors are logged again");
}

void XErrorLog::Flush()
{
    std::vector<std::string> texts;
    {
        Kept& errors = kept();
        std::lock_guard lock(errors.mutex);
        texts.swap(errors.pending);
    }
    for (const std::string& text : texts)
        spdlog::warn("{}", text);
}

} // namespace Corvantis::Platform
