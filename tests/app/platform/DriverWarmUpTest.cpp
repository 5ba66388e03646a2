#include "app/platform/DriverWarmUp.h"
#include "app/MainWindowHints.h"
#include "app/platform/SoftwareRenderer.h"
#include "app/platform/WindowContext.h"
#include "support/FreshProcess.h"
#include "support/GlContext.h"
#include "support/GlxLoader.h"
#include "support/PrivateDisplay.h"

#include <GLFW/glfw3.h>
#include <glad/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

using Corvantis::Platform::DriverWarmUp;
using Corvantis::Platform::SoftwareRenderer;
using Corvantis::Platform::WindowContext;

namespace {

// A hidden window made as the main window is, with depth bits when asked, which
// puts it on another configuration.
GLFWwindow* makeMainWindow(int depthBits = 0)
{
    Corvantis::MainWindowHints::Apply(4, 3);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_DEPTH_BITS, depthBits);
    return glfwCreateWindow(64, 64, "main", nullptr, nullptr);
}

// Readying that makes one texture on the worker's context; its name lands in `made`.
bool makeTexture(GLuint& made)
{
    if (!LoadGlThroughGlx())
        return false;
    made = GlContext::MakeTexture(1, 1, {255, 0, 0, 255});
    return made != 0;
}

// Start-up's order: the main window's context asked for, readied by making one
// texture (its name lands in `readied`), and the main window made meanwhile. The
// context taken, or null.
DriverWarmUp::Context readyBesideMainWindow(DriverWarmUp& warmUp, GLFWwindow*& window, GLuint& readied,
                                            int depthBits = 0)
{
    warmUp.WaitForDriver();
    warmUp.MakeMainContext(4, 3, Corvantis::MainWindowHints::Samples(), [&readied] { return makeTexture(readied); });
    window = makeMainWindow(depthBits);
    return warmUp.TakeContext();
}

// In a process of its own (the answer to what renders is kept for the run), with a
// private display and the windowing library up.
void withWindowingLibrary(const std::function<void()>& body)
{
    RunInFreshProcess([&body] {
        PrivateDisplay display;
        ASSERT_TRUE(display.Ok());
        ASSERT_EQ(glfwInit(), GLFW_TRUE);
        body();
        glfwTerminate();
    });
}

} // namespace

TEST(DriverWarmUp, MakesTheMainContextAheadAndTheWindowDrawsWithIt)
{
    withWindowingLibrary([] {
        DriverWarmUp warmUp;
        GLFWwindow* window = nullptr;
        GLuint readied = 0;
        // The window is made while the worker may still be readying the context on the same display.
        const DriverWarmUp::Context context = readyBesideMainWindow(warmUp, window, readied);
        EXPECT_TRUE(SoftwareRenderer::IsInUse());
        ASSERT_NE(window, nullptr);
        ASSERT_NE(context, nullptr);
        EXPECT_FALSE(warmUp.Warmed()); // handed over: Release leaves it alone
        ASSERT_TRUE(WindowContext::Adopt(window, context));
        EXPECT_EQ(WindowContext::Of(window), context);
        ASSERT_NE(gladLoadGL(glfwGetProcAddress), 0);
        EXPECT_TRUE(glIsTexture(readied)) << "the window draws with the context readied on the worker";

        // It draws into the window's own buffers.
        glViewport(0, 0, 64, 64);
        glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glReadBuffer(GL_BACK);
        EXPECT_EQ(GlContext::ReadPixel(10, 10), (std::array<std::uint8_t, 4>{0, 255, 0, 255}));

        // A hidden window made sharing the main window's objects, drawn with on
        // another thread, shares those of the readied context, not of the main
        // window's own (as the thumbnail loader's window).
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        GLFWwindow* uploader = glfwCreateWindow(1, 1, "uploader", nullptr, window);
        ASSERT_NE(uploader, nullptr);
        WindowContext::MakeCurrent(window);
        ASSERT_TRUE(WindowContext::ShareObjectsWith(uploader, window));
        GLuint uploaded = 0;
        std::thread([&] {
            WindowContext::MakeCurrent(uploader);
            uploaded = GlContext::MakeTexture(1, 1, {0, 0, 255, 255});
            glFinish();
            WindowContext::MakeCurrent(nullptr);
        }).join();
        EXPECT_TRUE(glIsTexture(uploaded));
        WindowContext::Forget(uploader);
        glfwDestroyWindow(uploader);

        // Put back as the windowing library would, the window's own context would
        // be current; through WindowContext it is the one the window draws with.
        glfwMakeContextCurrent(nullptr);
        glfwMakeContextCurrent(window);
        EXPECT_FALSE(glIsTexture(readied));
        WindowContext::MakeCurrent(window);
        EXPECT_TRUE(glIsTexture(readied));

        WindowContext::Forget(window);
        EXPECT_NE(WindowContext::Of(window), context);
        EXPECT_NE(WindowContext::Of(window), nullptr);
        glfwDestroyWindow(window);
    });
}

TEST(DriverWarmUp, AWindowOnAnotherConfigurationKeepsItsOwnContext)
{
    withWindowingLibrary([] {
        DriverWarmUp warmUp;
        GLFWwindow* window = nullptr;
        GLuint readied = 0;
        const DriverWarmUp::Context context = readyBesideMainWindow(warmUp, window, readied, 24);
        ASSERT_NE(window, nullptr);
        ASSERT_NE(context, nullptr);

        glfwMakeContextCurrent(window);
        EXPECT_FALSE(WindowContext::Adopt(window, context));
        EXPECT_NE(WindowContext::Of(window), context);
        ASSERT_NE(gladLoadGL(glfwGetProcAddress), 0) << "the window's own context stays current";
        EXPECT_FALSE(glIsTexture(readied));
        WindowContext::Destroy(context);
        glfwDestroyWindow(window);
    });
}

TEST(DriverWarmUp, AReadyingThatFailsOrThrowsLeavesNoContext)
{
    withWindowingLibrary([] {
        for (const bool throws : {false, true}) {
            DriverWarmUp warmUp;
            warmUp.MakeMainContext(4, 3, 0, [throws]() -> bool {
                if (throws)
                    throw std::runtime_error("readying failed");
                return false;
            });
            EXPECT_EQ(warmUp.TakeContext(), nullptr) << (throws ? "throwing" : "failing");
        }
        // Not asked at all: the driver is loaded and nothing more.
        DriverWarmUp unasked;
        unasked.WaitForDriver();
        EXPECT_EQ(unasked.TakeContext(), nullptr);
    });
}

TEST(DriverWarmUp, AContextLeftWhenTheWindowingLibraryStoppedIsNotTouched)
{
    withWindowingLibrary([] {
        DriverWarmUp warmUp;
        warmUp.MakeMainContext(4, 3, 0, [] { return true; });
        ASSERT_TRUE(warmUp.Warmed());
        glfwTerminate();
        // Its display is closed: destroying the context on it would crash.
        warmUp.Release();
    });
}

TEST(DriverWarmUp, WithoutADisplayThereIsNothingToLoadOrMake)
{
    RunInFreshProcess([] {
        DriverWarmUp warmUp;
        warmUp.WaitForDriver();
        EXPECT_FALSE(SoftwareRenderer::IsInUse());
        bool readied = false;
        warmUp.MakeMainContext(4, 3, 0, [&readied] { return readied = true; });
        EXPECT_FALSE(warmUp.Warmed());
        EXPECT_FALSE(readied);
    });
}
