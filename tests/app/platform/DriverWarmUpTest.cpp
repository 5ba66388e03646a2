#include "app/platform/DriverWarmUp.h"
#include "app/MainWindowHints.h"
#include "app/platform/SoftwareRenderer.h"
#include "support/FreshProcess.h"
#include "support/PrivateDisplay.h"

#include <GLFW/glfw3.h>
#include <glad/gl.h>
#include <gtest/gtest.h>

using Corvantis::Platform::DriverWarmUp;
using Corvantis::Platform::SoftwareRenderer;

namespace {

// Compiles a fragment shader on the current context; whether it compiled.
bool compiles()
{
    const char* source = "#version 430 core\nout vec4 colour;\nvoid main() { colour = vec4(1.0); }\n";
    const GLuint shader = glCreateShader(GL_FRAGMENT_SHADER);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    glDeleteShader(shader);
    return status == GL_TRUE;
}

} // namespace

// The answer to what renders is kept for the run: each case asks in a process of its own.
TEST(DriverWarmUp, LoadsTheDriverAndCompilesOnItsOwnContextBesideTheMainOne)
{
    RunInFreshProcess([] {
        PrivateDisplay display;
        ASSERT_TRUE(display.Ok());
        ASSERT_EQ(glfwInit(), GLFW_TRUE);
        DriverWarmUp warmUp;
        warmUp.WaitForDriver();
        EXPECT_TRUE(SoftwareRenderer::IsInUse());

        // Made while the worker may still be compiling on the same display.
        Corvantis::MainWindowHints::Apply(4, 3);
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        GLFWwindow* window = glfwCreateWindow(64, 64, "main", nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(warmUp.Warmed());
        // The worker's context is current nowhere: this thread has none until it takes the window's.
        EXPECT_EQ(glfwGetCurrentContext(), nullptr);
        glfwMakeContextCurrent(window);
        ASSERT_NE(gladLoadGL(glfwGetProcAddress), 0);
        EXPECT_TRUE(compiles());
        warmUp.Release();
        EXPECT_TRUE(compiles());
        warmUp.Release();
        glfwDestroyWindow(window);
        glfwTerminate();
    });
}

TEST(DriverWarmUp, AContextLeftWhenTheWindowingLibraryStoppedIsNotTouched)
{
    RunInFreshProcess([] {
        PrivateDisplay display;
        ASSERT_TRUE(display.Ok());
        ASSERT_EQ(glfwInit(), GLFW_TRUE);
        DriverWarmUp warmUp;
        ASSERT_TRUE(warmUp.Warmed());
        glfwTerminate();
        // Its display is closed: destroying the context on it would crash.
        warmUp.Release();
    });
}

TEST(DriverWarmUp, WithoutADisplayThereIsNothingToLoadOrWarm)
{
    RunInFreshProcess([] {
        DriverWarmUp warmUp;
        warmUp.WaitForDriver();
        EXPECT_FALSE(SoftwareRenderer::IsInUse());
        EXPECT_FALSE(warmUp.Warmed());
    });
}
