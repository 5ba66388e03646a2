#include "app/platform/DriverWarmUp.h"

#include "app/platform/GlxExtensions.h"
#include "app/platform/SoftwareRenderer.h"

#include <GLFW/glfw3.h>

// Last: the X11 headers define macros (None, Status, ...) that clash with ordinary names.
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <GL/glx.h>
#include <GL/glxext.h>
#include <GL/glext.h>

#include <array>

namespace Corvantis::Platform {

namespace {

// The lowest version whose shaders the warm-up compiles.
constexpr int WarmUpMajor = 3;
constexpr int WarmUpMinor = 3;
constexpr const char* WarmUpShader = "#version 330 core\n"
                                     "layout(location = 0) in vec2 position;\n"
                                     "void main() { gl_Position = vec4(position, 0.0, 1.0); }\n";

template <typename Function> Function procedure(const char* name)
{
    return reinterpret_cast<Function>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

// Whether a core profile context of the warm-up's version can be made without the
// X server raising an error, which would go to the process's error handler.
bool canMakeCoreContext(Display* display)
{
    std::array<unsigned int, 2> version{};
    if (!GlxExtensions::Has(display, "GLX_ARB_create_context") ||
        !GlxExtensions::Has(display, "GLX_ARB_create_context_profile") ||
        !GlxExtensions::QueryRenderer(display, GLX_RENDERER_OPENGL_CORE_PROFILE_VERSION_MESA, version.data()))
        return false;
    return version[0] > WarmUpMajor || (version[0] == WarmUpMajor && version[1] >= WarmUpMinor);
}

// A core profile context on the display's default screen, or null.
GLXContext makeCoreContext(Display* display)
{
    const auto create = procedure<PFNGLXCREATECONTEXTATTRIBSARBPROC>("glXCreateContextAttribsARB");
    const int wanted[] = {GLX_RENDER_TYPE, GLX_RGBA_BIT, None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), wanted, &count);
    if (configs == nullptr || create == nullptr) {
        if (configs != nullptr)
            XFree(configs);
        return nullptr;
    }
    const int attributes[] = {GLX_CONTEXT_MAJOR_VERSION_ARB,
                              WarmUpMajor,
                              GLX_CONTEXT_MINOR_VERSION_ARB,
                              WarmUpMinor,
                              GLX_CONTEXT_PROFILE_MASK_ARB,
                              GLX_CONTEXT_CORE_PROFILE_BIT_ARB,
                              None};
    GLXContext made = count > 0 ? create(display, configs[0], nullptr, True, attributes) : nullptr;
    XFree(configs);
    return made;
}

// Compiles one small shader on the current context; true when it compiled.
bool compileShader()
{
    const auto createShader = procedure<PFNGLCREATESHADERPROC>("glCreateShader");
    const auto shaderSource = procedure<PFNGLSHADERSOURCEPROC>("glShaderSource");
    const auto compile = procedure<PFNGLCOMPILESHADERPROC>("glCompileShader");
    const auto getShader = procedure<PFNGLGETSHADERIVPROC>("glGetShaderiv");
    const auto deleteShader = procedure<PFNGLDELETESHADERPROC>("glDeleteShader");
    if (createShader == nullptr || shaderSource == nullptr || compile == nullptr || getShader == nullptr ||
        deleteShader == nullptr)
        return false;
    const GLuint shader = createShader(GL_VERTEX_SHADER);
    shaderSource(shader, 1, &WarmUpShader, nullptr);
    compile(shader);
    GLint status = GL_FALSE;
    getShader(shader, GL_COMPILE_STATUS, &status);
    deleteShader(shader);
    return status == GL_TRUE;
}

} // namespace

DriverWarmUp::DriverWarmUp() : driverReady(driverLoaded.get_future().share()), worker([this] { work(); }) {}

DriverWarmUp::~DriverWarmUp() { Release(); }

void DriverWarmUp::WaitForDriver() { driverReady.wait(); }

bool DriverWarmUp::Warmed()
{
    if (worker.joinable())
        worker.join();
    return compiled;
}

void DriverWarmUp::Release()
{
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
    warmCompiler();
}

void DriverWarmUp::warmCompiler()
{
    display = glfwGetX11Display();
    if (display == nullptr) {
        // Asked while the library is down, which it reports as an error; not one here.
        glfwGetError(nullptr);
        return;
    }
    if (!canMakeCoreContext(display))
        return;
    context = makeCoreContext(display);
    // Current without a drawable: the compiler needs no framebuffer.
    if (context == nullptr || glXMakeContextCurrent(display, None, None, context) == False)
        return;
    compiled = compileShader();
    glXMakeContextCurrent(display, None, None, nullptr);
}

} // namespace Corvantis::Platform
