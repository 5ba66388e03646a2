#include "app/platform/RegionPresenter.h"

#include "app/platform/GlxExtensions.h"

#include <GLFW/glfw3.h>

#include <mutex>
#include <optional>

// Last: the X11 headers define macros (None, Status, ...) that clash with ordinary names.
#define GLFW_EXPOSE_NATIVE_X11
#define GLFW_EXPOSE_NATIVE_GLX
#include <GL/glx.h>
#include <GL/glxext.h>
#include <GLFW/glfw3native.h>

namespace Corvantis::Platform {

namespace {
PFNGLXCOPYSUBBUFFERMESAPROC copySubBuffer = nullptr;
}

bool RegionPresenter::IsAvailable()
{
    // Asked once per run, as the renderer is; not kept when asked without a display.
    static std::mutex mutex;
    static std::optional<bool> answer;
    std::lock_guard lock(mutex);
    if (!answer) {
        Display* display = glfwGetX11Display();
        if (display == nullptr) {
            glfwGetError(nullptr);
            return false;
        }
        if (GlxExtensions::Has(display, "GLX_MESA_copy_sub_buffer"))
            copySubBuffer = reinterpret_cast<PFNGLXCOPYSUBBUFFERMESAPROC>(
                glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCopySubBufferMESA")));
        answer = copySubBuffer != nullptr;
    }
    return *answer;
}

void RegionPresenter::Present(GLFWwindow* window, int x, int y, int width, int height)
{
    copySubBuffer(glfwGetX11Display(), glfwGetGLXWindow(window), x, y, width, height);
}

} // namespace Corvantis::Platform
