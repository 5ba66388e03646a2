#pragma once

struct _XDisplay;

namespace Corvantis::Platform {

// The GLX extensions the X server and the client library offer together on the
// display's default screen.
class GlxExtensions {
public:
    // Whether the extension is offered: the whole name, not a prefix of another's.
    static bool Has(_XDisplay* display, const char* name);
};

} // namespace Corvantis::Platform
