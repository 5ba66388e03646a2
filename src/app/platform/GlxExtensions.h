#pragma once

struct _XDisplay;

namespace Corvantis::Platform {

// The GLX extensions the X server and the client library offer together on the
// display's default screen.
class GlxExtensions {
public:
    // Whether the extension is offered: the whole name, not a prefix of another's.
    static bool Has(_XDisplay* display, const char* name);
    // The OpenGL renderer's answer to an integer question of GLX_MESA_query_renderer
    // (GLX_RENDERER_*_MESA; `values` holds as many as the question has answers),
    // which needs no context. False when the extension or the answer is missing.
    static bool QueryRenderer(_XDisplay* display, int attribute, unsigned int* values);
};

} // namespace Corvantis::Platform
