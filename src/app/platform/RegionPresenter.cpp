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
    static std::once_flag asked;
    std::call_once(asked, [] {
        Display* display = glfwGetX11Display();
        if (display == nullptr) {
            glfwGetError(nullptr);
            return;
        }
        if (!GlxExtensions::Has(display, "GLX_MESA_copy_sub_buffer"))
            return;
        copySubBuffer = reinterpret_cast<PFNGLXCOPYSUBBUFFERMESAPROC>(
            glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCopySubBufferMESA")));
    });
    return copySubBuffer != nullptr;
}

void RegionPresenter::Present(GLFWwindow* window, int x, int y, int width, int height)
{
    copySubBuffer(glfwGetX11Display(), glfwGetGLXWindow(window), x, y, width, height);
}

} // namespace Corvantis::Platform
