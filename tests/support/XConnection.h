#pragma once

#include <string>

struct _XDisplay;

// A connection of the test support's own to an X server, on which an error the
// server reports does not end the process. Xlib's default error handler ends the
// process on any error, and the program under test may destroy a window between
// two requests about it: a query then fails with BadWindow, a picture of it with
// BadDrawable or BadMatch, a request on what went with it (its damage) with that
// object's error. Errors on these connections are kept for the caller, who takes
// them as "the window is gone"; the process's other connections keep the handler
// they had.
class XConnection {
public:
    // Not Ok when the display cannot be reached.
    explicit XConnection(const std::string& displayName);
    ~XConnection();
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    bool Ok() const { return display != nullptr; }
    _XDisplay* Get() const { return display; }

    // Waits for the server's answers to every request made so far; true when one
    // of them failed since the last call, as a request naming a window that is
    // gone does. An error of another kind, which no vanished window explains, is
    // also printed on standard error.
    bool WindowGone();

private:
    _XDisplay* display;
};
