#include "app/platform/RegionPresenter.h"

#include "app/platform/DisplayAnswer.h"
#include "app/platform/GlxExtensions.h"

#include <GLFW/glfw3.h>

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
    // Asked once per run, as the renderer is.
    static DisplayAnswer answer([](Display* display) {
        if (GlxExtensions::Has(display, "GLX_MESA_copy_sub_buffer"))
            copySubBuffer = reinterpret_cast<PFNGLXCOPYSUBBUFFERMESAPROC>(
                glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCopySubBufferMESA")));
        return copySubBuffer != nullptr;
    });
    return answer.Get();
}

void RegionPresenter::Present(GLFWwindow* window, int x, int y, int width, int height)
{
    copySubBuffer(glfwGetX11Display(), glfwGetGLXWindow(window), x, y, width, height);
}

void RegionPresenter::FitToWindow(GLFWwindow* window) { glfwSwapBuffers(window); }

} // namespace Corvantis::Platform
