/*
 * Answers GLX questions about the display's default screen. Has finds a whole name in the offered
 * extension list. QueryRenderer and CreateContext look up their extension functions by name at run
 * time, so the editor links against no extension entry point.
 */
#include "app/platform/GlxExtensions.h"

#include <cstring>

// Last: the X11 headers define macros (None, Status, ...) that clash with ordinary names.
#include <GL/glx.h>
#include <GL/glxext.h>

namespace Corvantis::Platform {

bool GlxExtensions::Has(_XDisplay* display, const char* name)
{
    const char* extensions = glXQueryExtensionsString(display, DefaultScreen(display));
    if (extensions == nullptr)
        return false;
    const std::size_t length = std::strlen(name);
    // strstr can stop inside a longer name, such as "GLX_ARB_create_context" within
    // "GLX_ARB_create_context_profile"; the test below rejects such hits and the search resumes
    // past them.
    for (const char* found = extensions; (found = std::strstr(found, name)) != nullptr; found += length)
        if ((found == extensions || found[-1] == ' ') && (found[length] == ' ' || found[length] == '\0'))
            return true;
    return false;
}

bool GlxExtensions::QueryRenderer(_XDisplay* display, int attribute, unsigned int* values)
{
    if (!Has(display, "GLX_MESA_query_renderer"))
        return false;
    const auto query = reinterpret_cast<PFNGLXQUERYRENDERERINTEGERMESAPROC>(
        glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXQueryRendererIntegerMESA")));
    // Only renderer 0 of the screen is asked.
    return query != nullptr && query(display, DefaultScreen(display), 0, attribute, values);
}

GLXContext GlxExtensions::CreateContext(Display* display, GLXFBConfig config, GLXContext share, const int* attributes)
{
    const auto create = reinterpret_cast<PFNGLXCREATECONTEXTATTRIBSARBPROC>(
        glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCreateContextAttribsARB")));
    return create != nullptr ? create(display, config, share, True, attributes) : nullptr;
}

} // namespace Corvantis::Platform
