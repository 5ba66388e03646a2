#include "app/platform/SoftwareRenderer.h"
#include "app/MainWindowHints.h"
#include "support/FreshProcess.h"
#include "support/PrivateDisplay.h"

#include <GLFW/glfw3.h>
#include <glad/gl.h>
#include <gtest/gtest.h>

using Corvantis::MainWindowHints;
using Corvantis::Platform::SoftwareRenderer;

// Xvfb has no graphics card: Mesa draws with llvmpipe, and the main window is made
// without multisampling, whose resolve on every swap would cost cores there.
// The answer is kept for the run: the test asks in a process of its own.
TEST(SoftwareRenderer, UnderXvfbTheMainWindowIsMadeWithoutSamples)
{
    RunInFreshProcess([] {
        EXPECT_FALSE(SoftwareRenderer::IsInUse()) << "without the windowing library there is nothing to ask";
        PrivateDisplay display;
        ASSERT_TRUE(display.Ok());
        ASSERT_EQ(glfwInit(), GLFW_TRUE);
        EXPECT_TRUE(SoftwareRenderer::IsInUse());
        EXPECT_EQ(MainWindowHints::Samples(), 0);

        MainWindowHints::Apply(4, 3);
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        GLFWwindow* window = glfwCreateWindow(64, 64, "hints", nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        glfwMakeContextCurrent(window);
        ASSERT_NE(gladLoadGL(glfwGetProcAddress), 0);
        const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        EXPECT_NE(renderer.find("llvmpipe"), std::string::npos) << renderer;
        GLint samples = -1;
        glGetIntegerv(GL_SAMPLES, &samples);
        EXPECT_EQ(samples, 0);
        glfwDestroyWindow(window);
        glfwTerminate();
    });
}
