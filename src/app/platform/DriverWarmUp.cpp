#include "app/platform/DriverWarmUp.h"

#include "app/platform/GlxExtensions.h"
#include "app/platform/SoftwareRenderer.h"

#include <GLFW/glfw3.h>

// Last: the X11 headers define macros (None, Status, ...) that clash with ordinary names.
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <GL/glx.h>
#include <GL/glxext.h>

#include <array>
#include <utility>

namespace Corvantis::Platform {

namespace {

// The off-screen buffer the context first draws into, in pixels a side.
constexpr int ReadyingSize = 16;

// Whether a core profile context of the version can be made without the X server
// raising an error, which would go to the process's error handler.
bool canMakeCoreContext(Display* display, int major, int minor)
{
    std::array<unsigned int, 2> version{};
    if (!GlxExtensions::Has(display, "GLX_ARB_create_context") ||
        !GlxExtensions::Has(display, "GLX_ARB_create_context_profile") ||
        !GlxExtensions::QueryRenderer(display, GLX_RENDERER_OPENGL_CORE_PROFILE_VERSION_MESA, version.data()))
        return false;
    const unsigned int wantedMajor = static_cast<unsigned int>(major), wantedMinor = static_cast<unsigned int>(minor);
    return major >= 3 && (version[0] > wantedMajor || (version[0] == wantedMajor && version[1] >= wantedMinor));
}

// The configuration the main window's hints ask the windowing library for, which
// can also hold an off-screen buffer; null when there is none.
GLXFBConfig mainWindowConfiguration(Display* display, int samples)
{
    const int wanted[] = {GLX_X_RENDERABLE, True, GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT | GLX_PBUFFER_BIT,
                          GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_DOUBLEBUFFER, True, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8,
                          GLX_BLUE_SIZE, 8, GLX_ALPHA_SIZE, 8, GLX_DEPTH_SIZE, 0, GLX_STENCIL_SIZE, 0,
                          GLX_SAMPLE_BUFFERS, samples > 0 ? 1 : 0, GLX_SAMPLES, samples, None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), wanted, &count);
    GLXFBConfig chosen = configs != nullptr && count > 0 ? configs[0] : nullptr;
    if (configs != nullptr)
        XFree(configs);
    return chosen;
}

} // namespace

DriverWarmUp::DriverWarmUp()
    : driverReady(driverLoaded.get_future().share()), request(requested.get_future()), worker([this] { work(); })
{
}

DriverWarmUp::~DriverWarmUp() { Release(); }

void DriverWarmUp::WaitForDriver() { driverReady.wait(); }

void DriverWarmUp::MakeMainContext(int major, int minor, int samples, std::function<bool()> ready)
{
    Request wanted{major, minor, samples, std::move(ready)};
    ask(&wanted);
}

void DriverWarmUp::ask(Request* wanted)
{
    std::lock_guard lock(askMutex);
    if (asked)
        return;
    asked = true;
    requested.set_value(wanted != nullptr ? std::move(*wanted) : Request{});
}

DriverWarmUp::Context DriverWarmUp::TakeContext()
{
    ask(nullptr);
    if (worker.joinable())
        worker.join();
    Context taken = context;
    context = nullptr;
    return taken;
}

bool DriverWarmUp::Warmed()
{
    ask(nullptr);
    if (worker.joinable())
        worker.join();
    return context != nullptr;
}

void DriverWarmUp::Release()
{
    ask(nullptr);
    if (worker.joinable())
        worker.join();
    // The windowing library closes its display when it stops; contexts on it went with it.
    if (context != nullptr && glfwGetX11Display() == display)
        glXDestroyContext(display, context);
    context = nullptr;
}

void DriverWarmUp::work()
{
    SoftwareRenderer::IsInUse();
    driverLoaded.set_value();
    const Request wanted = request.get();
    if (!wanted.ready)
        return;
    display = glfwGetX11Display();
    if (display == nullptr) {
        // Asked while the library is down, which it reports as an error; not one here.
        glfwGetError(nullptr);
        return;
    }
    if (canMakeCoreContext(display, wanted.major, wanted.minor))
        makeMainContext(wanted);
}

bool DriverWarmUp::runReadying(const Request& wanted)
{
    bool done = false;
    try {
        done = wanted.ready();
    } catch (...) {
        done = false;
    }
    // What was drawn is finished: the code the driver made for it is there.
    glXWaitGL();
    return done;
}

void DriverWarmUp::makeMainContext(const Request& wanted)
{
    const GLXFBConfig config = mainWindowConfiguration(display, wanted.samples);
    if (config == nullptr)
        return;
    const int attributes[] = {GLX_CONTEXT_MAJOR_VERSION_ARB,
                              wanted.major,
                              GLX_CONTEXT_MINOR_VERSION_ARB,
                              wanted.minor,
                              GLX_CONTEXT_PROFILE_MASK_ARB,
                              GLX_CONTEXT_CORE_PROFILE_BIT_ARB,
                              GLX_CONTEXT_FLAGS_ARB,
                              GLX_CONTEXT_FORWARD_COMPATIBLE_BIT_ARB,
                              None};
    const int size[] = {GLX_PBUFFER_WIDTH, ReadyingSize, GLX_PBUFFER_HEIGHT, ReadyingSize, None};
    GLXContext made = GlxExtensions::CreateContext(display, config, nullptr, attributes);
    if (made == nullptr)
        return;
    // A window-system buffer rather than a framebuffer object: the driver's
    // drawing code depends on which of the two it draws into.
    const GLXPbuffer buffer = glXCreatePbuffer(display, config, size);
    const bool drawn = buffer != None && glXMakeContextCurrent(display, buffer, buffer, made) == True && runReadying(wanted);
    glXMakeContextCurrent(display, None, None, nullptr);
    if (buffer != None)
        glXDestroyPbuffer(display, buffer);
    if (drawn)
        context = made;
    else
        glXDestroyContext(display, made);
}

} // namespace Corvantis::Platform
