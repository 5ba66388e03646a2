// The floor of the start-up benchmark: the plainest program that puts a frame on
// the screen in a window of the editor's kind. It initialises the windowing
// library, makes a window with the main window's hints and size, clears it, swaps,
// says "First frame presented" as the editor does, and then waits to be stopped.
// It links nothing of the editor but its window hints.
#include "app/MainWindowHints.h"

#include <GLFW/glfw3.h>

#include <cstdio>

namespace {
using ClearColor = void (*)(float, float, float, float);
using Clear = void (*)(unsigned int);
constexpr unsigned int ColourBufferBit = 0x4000;
} // namespace

int main()
{
    if (glfwInit() == GLFW_FALSE)
        return 1;
    Corvantis::MainWindowHints::Apply(4, 3);
    GLFWwindow* window = glfwCreateWindow(1920, 1080, "Corvantis Engine", nullptr, nullptr);
    if (window == nullptr)
        return 1;
    glfwMakeContextCurrent(window);
    glfwSwapInterval(1);
    const auto clearColor = reinterpret_cast<ClearColor>(glfwGetProcAddress("glClearColor"));
    const auto clear = reinterpret_cast<Clear>(glfwGetProcAddress("glClear"));
    clearColor(0.1f, 0.1f, 0.1f, 1.0f);
    clear(ColourBufferBit);
    glfwSwapBuffers(window);
    std::puts("First frame presented");
    std::fflush(stdout);
    for (;;)
        glfwWaitEvents();
}
