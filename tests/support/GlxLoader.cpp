#include "support/GlxLoader.h"

#include <glad/gl.h>

// Last: the X11 headers define macros (None, Status, ...) that clash with ordinary names.
#include <GL/glx.h>

namespace {
GLADapiproc glxProcedure(const char* name)
{
    return reinterpret_cast<GLADapiproc>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}
} // namespace

bool LoadGlThroughGlx() { return gladLoadGL(&glxProcedure) != 0; }
