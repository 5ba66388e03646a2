/*
 * Wraps a GLFW window that has its own OpenGL 3.3 core context and Dear ImGui context. Create
 * makes the hidden window and its GUI, Show and Paint draw frames through onPaint, RunModalLoop
 * pumps events until a predicate holds, and Destroy tears everything down. Steps that touch OpenGL
 * or ImGui run inside ContextScope, which restores the caller's contexts afterwards. A
 * NativeWindow around an existing GLFW window serves only as an owner, and Create and Destroy
 * leave it alone.
 */
#include "app/platform/NativeWindow.h"

#include "app/platform/WindowContext.h"

#include <glad/gl.h>

#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <algorithm>
#include <filesystem>
#include <utility>

// Last: the X11 headers define macros (None, Status, ...) that clash with ordinary names.
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/Xatom.h>

using Corvantis::Platform::MessageBoxButtons;
using Corvantis::Platform::MessageBoxIcon;
using Corvantis::Platform::MessageBoxResult;
using Corvantis::Platform::NativeMessageBox;
using Corvantis::Platform::WindowContext;

namespace {
// The system's button-face grey: the background of native windows and of the status label.
constexpr float ButtonFace = 240.0f / 255.0f;
constexpr const char* InterfaceFont = "res/fonts/Cabin/static/Cabin-Regular.ttf";
constexpr float InterfaceFontSize = 16.0f;

// The path is relative to the working directory; when the file is missing or cannot be loaded,
// ImGui's built-in font is used.
void loadFont(ImGuiIO& io)
{
    std::error_code error;
    if (std::filesystem::is_regular_file(InterfaceFont, error) &&
        io.Fonts->AddFontFromFileTTF(InterfaceFont, InterfaceFontSize) != nullptr)
        return;
    io.Fonts->AddFontDefault();
}

// Tells the window manager what kind of window this is (splash, dialog), so that it
// gets no taskbar entry or decorations of its own where that kind has none.
void setWindowType(GLFWwindow* window, const char* type)
{
    Display* display = glfwGetX11Display();
    const Window handle = glfwGetX11Window(window);
    // Without an X11 display or window nothing is set; otherwise the property holds one 32-bit
    // atom and replaces any earlier type.
    if (display == nullptr || handle == 0)
        return;
    const Atom property = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    const Atom value = XInternAtom(display, type, False);
    XChangeProperty(display, handle, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&value), 1);
}
} // namespace

// Makes a window's OpenGL and GUI contexts current and puts the caller's back afterwards,
// so that a box shown while the editor's own GUI context exists leaves it untouched.
class NativeWindow::ContextScope {
public:
    explicit ContextScope(const NativeWindow& target)
        : previousGl(glfwGetCurrentContext()), previousGui(ImGui::GetCurrentContext())
    {
        // The current contexts are saved before switching, so scopes can nest: RunModalLoop holds
        // one while Paint opens another.
        glfwMakeContextCurrent(target.window);
        ImGui::SetCurrentContext(target.gui);
    }
    ~ContextScope()
    {
        // The caller's window may be drawn with a context other than its own.
        WindowContext::MakeCurrent(previousGl);
        ImGui::SetCurrentContext(previousGui);
    }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    GLFWwindow* previousGl;
    ImGuiContext* previousGui;
};

NativeWindow::NativeWindow(std::string title, int width, int height)
    : title(std::move(title)), width(width), height(height)
{
    // The title, with spaces turned into underscores, names the window's X11 class and instance:
    // "Save changes" becomes "Save_changes".
    className = this->title;
    std::replace(className.begin(), className.end(), ' ', '_');
}

// Wraps a window it does not own: Create and Destroy do nothing for it, so the window outlives
// this object.
NativeWindow::NativeWindow(GLFWwindow* existing) : window(existing), wrapsExisting(true) {}

NativeWindow::~NativeWindow() { Destroy(); }

bool NativeWindow::Create(bool popup)
{
    if (wrapsExisting || window != nullptr || glfwInit() != GLFW_TRUE)
        return false;

    // Hints are reset before and after, so this window's choices (hidden, fixed size, OpenGL 3.3
    // core) neither inherit from nor pass on to other windows GLFW creates.
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_DECORATED, popup ? GLFW_FALSE : GLFW_TRUE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHintString(GLFW_X11_CLASS_NAME, className.c_str());
    glfwWindowHintString(GLFW_X11_INSTANCE_NAME, className.c_str());
    window = WindowContext::MakeWindow(width, height, title.c_str(), nullptr);
    glfwDefaultWindowHints();
    if (window == nullptr)
        return false;

    // The static callbacks below find this object through the user pointer.
    glfwSetWindowUserPointer(window, this);
    if (popup)
        setWindowType(window, "_NET_WM_WINDOW_TYPE_SPLASH");
    centre();
    // A window without a working GUI is destroyed at once, so a false return leaves nothing
    // behind.
    if (!createGui()) {
        glfwDestroyWindow(window);
        window = nullptr;
        return false;
    }
    glfwSetWindowRefreshCallback(window, refreshCallback);
    // onCreate runs with this window's contexts current, so it can measure text with the window's
    // font.
    if (onCreate) {
        ContextScope scope(*this);
        onCreate();
    }
    return true;
}

bool NativeWindow::createGui()
{
    ContextScope scope(*this);
    if (gladLoadGL(reinterpret_cast<GLADloadfunc>(glfwGetProcAddress)) == 0)
        return false;
    // A box's loop must never wait for the display's refresh.
    glfwSwapInterval(0);

    gui = ImGui::CreateContext();
    ImGui::SetCurrentContext(gui);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // A window that takes input gets keyboard navigation; one that does not ignores the mouse and
    // leaves the cursor shape alone.
    if (acceptsInput)
        io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    else
        io.ConfigFlags |= ImGuiConfigFlags_NoMouse | ImGuiConfigFlags_NoMouseCursorChange;
    ImGui::StyleColorsLight();
    loadFont(io);
    io.Fonts->Build();

    // The GUI backend puts an empty monitor callback of its own in place of the editor's.
    GLFWmonitorfun monitorCallback = glfwSetMonitorCallback(nullptr);
    // The second argument installs the backend's input callbacks only for windows that take input.
    const bool platformReady = ImGui_ImplGlfw_InitForOpenGL(window, acceptsInput);
    glfwSetMonitorCallback(monitorCallback);
    if (platformReady && ImGui_ImplOpenGL3_Init("#version 330 core")) {
        if (acceptsInput)
            previousKeyCallback = glfwSetKeyCallback(window, keyCallback);
        return true;
    }
    // On failure the steps already taken are undone in reverse, leaving gui null.
    if (platformReady)
        ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext(gui);
    gui = nullptr;
    return false;
}

void NativeWindow::destroyGui()
{
    if (gui == nullptr)
        return;
    {
        ContextScope scope(*this);
        // The renderer shuts down before the platform backend, with this window's contexts
        // current; the monitor callback is kept as in createGui.
        ImGui_ImplOpenGL3_Shutdown();
        GLFWmonitorfun monitorCallback = glfwSetMonitorCallback(nullptr);
        ImGui_ImplGlfw_Shutdown();
        glfwSetMonitorCallback(monitorCallback);
    }
    ImGui::DestroyContext(gui);
    gui = nullptr;
}

void NativeWindow::Show(bool topmost)
{
    if (window == nullptr)
        return;
    glfwSetWindowAttrib(window, GLFW_FLOATING, topmost ? GLFW_TRUE : GLFW_FALSE);
    glfwShowWindow(window);
    // A first frame is drawn at once rather than on the first loop pass or refresh event.
    Paint();
}

void NativeWindow::Paint()
{
    if (window == nullptr || gui == nullptr)
        return;
    ContextScope scope(*this);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    ImGui::NewFrame();
    if (onPaint)
        onPaint();
    ImGui::Render();

    int framebufferWidth = 0;
    int framebufferHeight = 0;
    glfwGetFramebufferSize(window, &framebufferWidth, &framebufferHeight);
    glViewport(0, 0, framebufferWidth, framebufferHeight);
    glClearColor(ButtonFace, ButtonFace, ButtonFace, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    glfwSwapBuffers(window);
}

void NativeWindow::Destroy()
{
    if (wrapsExisting || window == nullptr)
        return;
    // onDestroy runs while the window and its GUI still exist.
    if (onDestroy)
        onDestroy();
    destroyGui();
    glfwDestroyWindow(window);
    window = nullptr;
}

void NativeWindow::SetSize(int newWidth, int newHeight)
{
    // The size is kept even without a window, so a later Create uses it.
    width = newWidth;
    height = newHeight;
    if (window == nullptr)
        return;
    glfwSetWindowSize(window, width, height);
    centre();
}

void NativeWindow::SetOwner(const NativeWindow* owner)
{
    ownerHandle = owner != nullptr ? owner->GetHandle() : nullptr;
    if (window != nullptr && ownerHandle != nullptr) {
        Display* display = glfwGetX11Display();
        const Window handle = glfwGetX11Window(window);
        const Window ownerWindow = glfwGetX11Window(ownerHandle);
        // The transient hint tells the window manager that this window belongs to the owner; it is
        // set only when both X11 windows exist.
        if (display != nullptr && handle != 0 && ownerWindow != 0)
            XSetTransientForHint(display, handle, ownerWindow);
    }
    centre();
}

void NativeWindow::centre()
{
    if (window == nullptr)
        return;
    int areaX = 0;
    int areaY = 0;
    int areaWidth = 0;
    int areaHeight = 0;
    // A hidden owner (a splash still being created) has no place on screen to centre over.
    if (ownerHandle != nullptr && glfwGetWindowAttrib(ownerHandle, GLFW_VISIBLE) == GLFW_TRUE) {
        glfwGetWindowPos(ownerHandle, &areaX, &areaY);
        glfwGetWindowSize(ownerHandle, &areaWidth, &areaHeight);
    } else if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) {
        const GLFWvidmode* mode = glfwGetVideoMode(monitor);
        if (mode == nullptr)
            return;
        glfwGetMonitorPos(monitor, &areaX, &areaY);
        areaWidth = mode->width;
        areaHeight = mode->height;
    } else {
        return;
    }
    // Integer division: an owner at x 100 and 800 wide, with a window 498 wide, gives 100 + (800 −
    // 498) / 2 = 251. Without a visible owner the primary monitor is used; with neither, the
    // window stays where it is.
    glfwSetWindowPos(window, areaX + (areaWidth - width) / 2, areaY + (areaHeight - height) / 2);
}

void NativeWindow::RunModalLoop(const std::function<bool()>& finished)
{
    if (window == nullptr)
        return;
    // The GUI backend's input callbacks act on whichever GUI context is current while
    // events are dispatched: it has to be this window's.
    ContextScope scope(*this);
    while (!finished()) {
        // The 50 ms timeout lets the predicate be checked about 20 times a second even when no
        // event arrives, and a frame is painted after every wait.
        glfwWaitEventsTimeout(0.05);
        Paint();
    }
}

bool NativeWindow::ShouldClose() const { return window != nullptr && glfwWindowShouldClose(window) == GLFW_TRUE; }

void NativeWindow::refreshCallback(GLFWwindow* handle)
{
    if (auto* self = static_cast<NativeWindow*>(glfwGetWindowUserPointer(handle)))
        self->Paint();
}

void NativeWindow::keyCallback(GLFWwindow* handle, int key, int scancode, int action, int mods)
{
    auto* self = static_cast<NativeWindow*>(glfwGetWindowUserPointer(handle));
    if (self == nullptr)
        return;
    if (self->previousKeyCallback != nullptr)
        self->previousKeyCallback(handle, key, scancode, action, mods);
    // Releases and repeats go only to the previous callback; onKeyPress sees presses alone.
    if (action == GLFW_PRESS && self->onKeyPress)
        self->onKeyPress(key);
}

MessageBoxResult NativeWindow::ShowMessageBox(const NativeWindow* owner, const std::string& text,
                                              const std::string& caption, MessageBoxIcon icon,
                                              MessageBoxButtons buttons)
{
    NativeMessageBox box(text, caption, icon, buttons);
    return box.Run(owner);
}
