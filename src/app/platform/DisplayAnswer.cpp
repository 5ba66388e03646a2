#include "app/platform/DisplayAnswer.h"

#include <GLFW/glfw3.h>

// Last: the X11 headers define macros (None, Status, ...) that clash with ordinary names.
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>

namespace Corvantis::Platform {

bool DisplayAnswer::Get()
{
    std::lock_guard lock(mutex);
    if (!answer) {
        Display* display = glfwGetX11Display();
        if (display == nullptr) {
            // Asked while the library is down, which it reports as an error; not one here.
            glfwGetError(nullptr);
            return false;
        }
        answer = question(display);
    }
    return *answer;
}

} // namespace Corvantis::Platform
