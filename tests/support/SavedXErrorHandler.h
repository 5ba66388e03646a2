#pragma once

// The process's handler of X protocol errors as it was when this was made, put
// back when this goes. Xlib has one handler for the whole process, and the test
// support's connections (XConnection) hand the errors of every other connection
// on to the handler they found: a test that installs one of its own (the
// editor's XErrorLog, say) gives it back through this, so that the tests after
// it in the same process find their errors where they expect them.
class SavedXErrorHandler {
public:
    SavedXErrorHandler();
    ~SavedXErrorHandler();
    SavedXErrorHandler(const SavedXErrorHandler&) = delete;
    SavedXErrorHandler& operator=(const SavedXErrorHandler&) = delete;

private:
    // Xlib's XErrorHandler, under a type that needs no X11 header here.
    using AnyFunction = void (*)();
    AnyFunction saved;
};
