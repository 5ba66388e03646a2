#include "app/platform/SoftwareRenderer.h"

#include "app/platform/GlxExtensions.h"

#include <GLFW/glfw3.h>

#include <mutex>
#include <optional>

// Last: the X11 headers define macros (None, Status, ...) that clash with ordinary names.
#define GLFW_EXPOSE_NATIVE_X11
#include <GL/glx.h>
#include <GL/glxext.h>
#include <GLFW/glfw3native.h>

namespace Corvantis::Platform {

bool SoftwareRenderer::IsInUse()
{
    // The renderer of a run does not change: asked once (which loads the driver,
    // the dear part), then answered from memory.
    static std::mutex mutex;
    static std::optional<bool> answer;
    std::lock_guard lock(mutex);
    if (!answer) {
        Display* display = glfwGetX11Display();
        if (display == nullptr) {
            // Asked while the library is down, which it reports as an error; not one here.
            glfwGetError(nullptr);
            return false;
        }
        answer = askRenderer(display);
    }
    return *answer;
}

bool SoftwareRenderer::askRenderer(_XDisplay* display)
{
    const int screen = DefaultScreen(display);
    if (!GlxExtensions::Has(display, "GLX_MESA_query_renderer"))
        return false;
    const auto query = reinterpret_cast<PFNGLXQUERYRENDERERINTEGERMESAPROC>(
        glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXQueryRendererIntegerMESA")));
    unsigned int accelerated = 1;
    if (query == nullptr || !query(display, screen, 0, GLX_RENDERER_ACCELERATED_MESA, &accelerated))
        return false;
    return accelerated == 0;
}

} // namespace Corvantis::Platform
