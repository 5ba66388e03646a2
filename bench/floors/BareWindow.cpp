// The floor of the start-up and idle benchmarks: the plainest program that puts
// frames on the screen in a window of the editor's kind. It initialises the
// windowing library, makes a window with the main window's hints and size, clears
// it, swaps, says "First frame presented" as the editor does, and then waits to be
// stopped. With "--present-frames" it goes on clearing and presenting frames,
// held to the display's refresh rate the way the editor holds its own frames.
// It links nothing of the editor but its window hints and frame pacing.
#include "app/FramePacer.h"
#include "app/MainWindowHints.h"
#include "app/MonitorRefresh.h"

#include <GLFW/glfw3.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {
using ClearColor = void (*)(float, float, float, float);
using Clear = void (*)(unsigned int);
constexpr unsigned int ColourBufferBit = 0x4000;

void presentFrames(GLFWwindow* window, Clear clear)
{
    Corvantis::FramePacer pacer;
    pacer.SetRefreshRate(Corvantis::MonitorRefresh::RateOf(window));
    for (;;) {
        clear(ColourBufferBit);
        glfwSwapBuffers(window);
        glfwPollEvents();
        const double wait = pacer.SwapReturned(glfwGetTime());
        if (wait > 0.0)
            std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
}
} // namespace

int main(int argc, char** argv)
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
    if (argc > 1 && std::strcmp(argv[1], "--present-frames") == 0)
        presentFrames(window, clear);
    for (;;)
        glfwWaitEvents();
}
