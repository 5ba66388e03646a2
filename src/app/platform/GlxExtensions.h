#pragma once

struct _XDisplay;
struct __GLXFBConfigRec;
struct __GLXcontextRec;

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
    // A direct context on the configuration with GLX_ARB_create_context's
    // attributes (None-terminated), sharing objects with `share` when not null;
    // null when the extension is missing or the driver refuses. An attribute the
    // server refuses raises an X error, which goes to the process's handler.
    static __GLXcontextRec* CreateContext(_XDisplay* display, __GLXFBConfigRec* config, __GLXcontextRec* share,
                                          const int* attributes);
};

} // namespace Corvantis::Platform
