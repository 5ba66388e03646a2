/*
 * Finds a window's refresh rate by trying three monitors in turn: the one a full-screen window is
 * on, then the one whose area contains the window's centre, then the primary monitor. The centre
 * test compares screen coordinates with each monitor's position and the size of its current video
 * mode.
 */
#include "app/MonitorRefresh.h"

#include <GLFW/glfw3.h>

namespace Corvantis {

namespace {

GLFWmonitor* monitorUnderCentre(GLFWwindow* window)
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    glfwGetWindowPos(window, &x, &y);
    glfwGetWindowSize(window, &width, &height);
    // Example: a window at (100, 50) sized 800x600 has its centre at (500, 350), which lies on a
    // monitor at (0, 0) with a 1920x1080 mode. Right and bottom edges are exclusive, so two
    // monitors that touch cannot both match one point.
    const int centreX = x + width / 2;
    const int centreY = y + height / 2;
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    for (int i = 0; i < count; ++i) {
        const GLFWvidmode* mode = glfwGetVideoMode(monitors[i]);
        int left = 0;
        int top = 0;
        glfwGetMonitorPos(monitors[i], &left, &top);
        if (mode != nullptr && centreX >= left && centreX < left + mode->width && centreY >= top &&
            centreY < top + mode->height)
            return monitors[i];
    }
    return nullptr;
}

} // namespace

int MonitorRefresh::RateOf(GLFWwindow* window)
{
    GLFWmonitor* monitor = window != nullptr ? glfwGetWindowMonitor(window) : nullptr;
    if (monitor == nullptr && window != nullptr)
        monitor = monitorUnderCentre(window);
    if (monitor == nullptr)
        monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor != nullptr ? glfwGetVideoMode(monitor) : nullptr;
    return mode != nullptr ? mode->refreshRate : 0;
}

} // namespace Corvantis
