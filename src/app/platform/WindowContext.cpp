/*
 * Keeps a process-wide list, guarded by a mutex, of windows drawn with a GLX context other than
 * the windowing library's own, and routes making current, sharing and destroying through it. Adopt
 * and ShareObjectsWith add entries; Forget removes one and destroys its context; Of and
 * MakeCurrent look there before falling back to the window's own context. Configurations are
 * compared by their FBCONFIG id, and new contexts get GLX_ARB_create_context attributes read from
 * the window's own version and profile.
 */
#include "app/platform/WindowContext.h"

#include "app/platform/GlxExtensions.h"

#include <GLFW/glfw3.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <vector>

// Last: the X11 headers define macros (None, Status, ...) that clash with ordinary names.
#define GLFW_EXPOSE_NATIVE_X11
#define GLFW_EXPOSE_NATIVE_GLX
#include <GLFW/glfw3native.h>
#include <GL/glx.h>
#include <GL/glxext.h>

namespace Corvantis::Platform {

namespace {

// The listed context belongs to the list from then on: Forget destroys it.
struct Adopted {
    GLFWwindow* window;
    GLXContext context;
};

std::mutex adoptedMutex;
std::vector<Adopted> adopted;

// The window's entry; adoptedMutex held.
std::vector<Adopted>::iterator entryOf(GLFWwindow* window)
{
    // end() when the window has no entry.
    return std::find_if(adopted.begin(), adopted.end(), [window](const Adopted& entry) { return entry.window == window; });
}

// Takes the lock itself, so callers must not hold it.
GLXContext adoptedOf(GLFWwindow* window)
{
    std::lock_guard lock(adoptedMutex);
    const auto found = entryOf(window);
    return found != adopted.end() ? found->context : nullptr;
}

void remember(GLFWwindow* window, GLXContext context)
{
    std::lock_guard lock(adoptedMutex);
    adopted.push_back({window, context});
}

// 0 for a null context or a failed query, which the callers take as no configuration.
int configurationOf(Display* display, GLXContext context)
{
    int id = 0;
    if (context == nullptr || glXQueryContext(display, context, GLX_FBCONFIG_ID, &id) != Success)
        return 0;
    return id;
}

// The version, profile and flags the window's context was made with, as
// GLX_ARB_create_context's attributes. Main thread.
std::array<int, 9> attributesOf(GLFWwindow* window)
{
    // Nine ints: four key and value pairs and the closing None.
    const bool core = glfwGetWindowAttrib(window, GLFW_OPENGL_PROFILE) == GLFW_OPENGL_CORE_PROFILE;
    const bool forward = glfwGetWindowAttrib(window, GLFW_OPENGL_FORWARD_COMPAT) == GLFW_TRUE;
    return {GLX_CONTEXT_MAJOR_VERSION_ARB,
            glfwGetWindowAttrib(window, GLFW_CONTEXT_VERSION_MAJOR),
            GLX_CONTEXT_MINOR_VERSION_ARB,
            glfwGetWindowAttrib(window, GLFW_CONTEXT_VERSION_MINOR),
            GLX_CONTEXT_PROFILE_MASK_ARB,
            core ? GLX_CONTEXT_CORE_PROFILE_BIT_ARB : GLX_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB,
            GLX_CONTEXT_FLAGS_ARB,
            forward ? GLX_CONTEXT_FORWARD_COMPATIBLE_BIT_ARB : 0,
            None};
}

// A context on the configuration (an FBCONFIG id) sharing `share`'s objects; null
// when there is no such configuration or the driver refuses.
GLXContext makeSharingContext(Display* display, int configuration, GLXContext share, const int* attributes)
{
    // Asks for the configuration with exactly that id on the display's default screen; the first
    // match is taken.
    const int wanted[] = {GLX_FBCONFIG_ID, configuration, None};
    int count = 0;
    GLXFBConfig* configs =
        configuration != 0 ? glXChooseFBConfig(display, DefaultScreen(display), wanted, &count) : nullptr;
    GLXContext made = nullptr;
    if (configs != nullptr && count > 0)
        made = GlxExtensions::CreateContext(display, configs[0], share, attributes);
    // Frees the list glXChooseFBConfig returned, whether or not a context was made.
    if (configs != nullptr)
        XFree(configs);
    return made;
}

// Errors the X server (or the client library on its behalf) reports while it
// lives are kept rather than handed to the process's handler, which ends the
// process by default. The handler is the process's: main thread only.
class ErrorTrap {
public:
    // The first XSync hands errors of earlier requests to the old handler rather than this trap;
    // code is a static shared by every trap, so each one starts it at 0.
    explicit ErrorTrap(Display* display) : display(display)
    {
        XSync(display, False);
        code = 0;
        previous = XSetErrorHandler(&ErrorTrap::record);
    }
    ~ErrorTrap() { XSetErrorHandler(previous); }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    // Whether an error arrived; waits for the server's answers first.
    bool Failed()
    {
        // Without this sync an error for the context request could come after the destructor has
        // put the previous handler back.
        XSync(display, False);
        return code != 0;
    }

private:
    // Returning keeps the process going; only the last error's code is kept.
    static int record(Display*, XErrorEvent* event)
    {
        code = event->error_code;
        return 0;
    }

    static inline int code = 0;
    Display* display;
    XErrorHandler previous = nullptr;
};

} // namespace

bool WindowContext::Adopt(GLFWwindow* window, Handle context)
{
    Display* display = glfwGetX11Display();
    const GLXWindow drawable = glfwGetGLXWindow(window);
    // The adopted context must be made on the same configuration as the window's own, so that it
    // can draw to the window's drawable.
    const int own = configurationOf(display, glfwGetGLXContext(window));
    if (own == 0 || drawable == None || configurationOf(display, context) != own)
        return false;
    // The windowing library keeps the window as this thread's current one, which
    // its swaps and swap interval act on.
    glfwMakeContextCurrent(window);
    // On failure the library's own context is made current again, as the windowing library
    // believes it to be.
    if (glXMakeContextCurrent(display, drawable, drawable, context) == False) {
        glfwMakeContextCurrent(window);
        return false;
    }
    // Listed only after success, so Forget never destroys a context that was refused.
    remember(window, context);
    return true;
}

WindowContext::Handle WindowContext::Of(GLFWwindow* window)
{
    // An adopted context wins over the window's own.
    if (const GLXContext context = adoptedOf(window))
        return context;
    return glfwGetGLXContext(window);
}

void WindowContext::MakeCurrent(GLFWwindow* window)
{
    glfwMakeContextCurrent(window);
    if (window == nullptr)
        return;
    // The library's call above made its own context current; for an adopted window it is then
    // replaced by the adopted one on the same drawable.
    if (const GLXContext context = adoptedOf(window)) {
        const GLXWindow drawable = glfwGetGLXWindow(window);
        glXMakeContextCurrent(glfwGetX11Display(), drawable, drawable, context);
    }
}

GLFWwindow* WindowContext::MakeWindow(int width, int height, const char* title, GLFWwindow* share)
{
    GLFWwindow* made = glfwCreateWindow(width, height, title, nullptr, share);
    // Undoes what glfwCreateWindow leaves current, through the list.
    MakeCurrent(glfwGetCurrentContext());
    return made;
}

void WindowContext::Forget(GLFWwindow* window)
{
    GLXContext context = nullptr;
    {
        // The entry is removed under the lock, the context destroyed after it is released, so
        // other threads' lookups do not wait on GLX calls.
        std::lock_guard lock(adoptedMutex);
        const auto found = entryOf(window);
        if (found == adopted.end())
            return;
        context = found->context;
        adopted.erase(found);
    }
    Display* display = glfwGetX11Display();
    // Released first when it is current on this thread, so the destroyed context is not left
    // current.
    if (glXGetCurrentContext() == context)
        glXMakeContextCurrent(display, None, None, nullptr);
    glXDestroyContext(display, context);
}

bool WindowContext::ShareObjectsWith(GLFWwindow* window, GLFWwindow* shareWith)
{
    const GLXContext share = Of(shareWith);
    // When shareWith draws with its own context, the window already shares those objects from its
    // creation, so nothing is made.
    if (share == glfwGetGLXContext(shareWith))
        return true;
    Display* display = glfwGetX11Display();
    const std::array<int, 9> attributes = attributesOf(window);
    GLXContext made = nullptr;
    {
        // A refusal the driver raises as an X error is caught here and logged below rather than
        // ending the process.
        ErrorTrap trap(display);
        made = makeSharingContext(display, configurationOf(display, glfwGetGLXContext(window)), share,
                                  attributes.data());
        // A context returned despite an X error is destroyed and counted as refused.
        if (trap.Failed() && made != nullptr) {
            glXDestroyContext(display, made);
            made = nullptr;
        }
    }
    if (made == nullptr) {
        spdlog::error("The OpenGL driver refused a context sharing the main window's objects");
        return false;
    }
    remember(window, made);
    return true;
}

WindowContext::SharingRequest WindowContext::SharingWith(GLFWwindow* window)
{
    const GLXContext share = Of(window);
    // attributesOf reads the window's attributes through the windowing library, which is why this
    // is gathered on the main thread.
    return {share, configurationOf(glfwGetX11Display(), share), attributesOf(window)};
}

WindowContext::Handle WindowContext::MakeSharing(const SharingRequest& request)
{
    // No context to share with: null, without touching the display.
    if (request.share == nullptr)
        return nullptr;
    return makeSharingContext(glfwGetX11Display(), request.configuration, request.share, request.attributes.data());
}

bool WindowContext::MakeCurrentWithoutDrawable(Handle context)
{
    // None for both drawables: current without any window to draw to.
    return glXMakeContextCurrent(glfwGetX11Display(), None, None, context) == True;
}

void WindowContext::Destroy(Handle context)
{
    if (context != nullptr)
        glXDestroyContext(glfwGetX11Display(), context);
}

} // namespace Corvantis::Platform
