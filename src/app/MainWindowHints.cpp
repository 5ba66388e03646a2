#include "app/MainWindowHints.h"

#include "app/platform/SoftwareRenderer.h"

#include <GLFW/glfw3.h>

namespace Corvantis {

void MainWindowHints::Apply(int major, int minor)
{
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, major);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, minor);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_SAMPLES, Samples());
    // Only the editor interface is drawn into the main window: the scene goes into
    // the views' own framebuffers, each with its depth buffer. A depth buffer here
    // would only be cleared every frame, which software OpenGL pays for dearly.
    glfwWindowHint(GLFW_DEPTH_BITS, 0);
    glfwWindowHint(GLFW_STENCIL_BITS, 0);
}

int MainWindowHints::Samples() { return Platform::SoftwareRenderer::IsInUse() ? 0 : 4; }

} // namespace Corvantis
