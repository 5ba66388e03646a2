#pragma once

#include "app/platform/NativeMessageBox.h"

#include <functional>
#include <string>

struct GLFWwindow;
struct ImGuiContext;

// A small window of its own for the time before the main window exists: the start-up
// splash and the native message boxes. Each has its own OpenGL context and its own GUI
// context, drawn through onPaint; the caller's current contexts are left as they were.
// Nothing here pumps events on its own: the window is painted when it is shown, when
// Paint is called, and on refresh requests that reach it while someone polls events.
class NativeWindow {
public:
    // A window still to be created, centred on the primary monitor.
    NativeWindow(std::string title, int width, int height);

    // Stands for a window made elsewhere, so that it can own message boxes. Nothing is
    // created or destroyed through it.
    explicit NativeWindow(GLFWwindow* existing);

    ~NativeWindow();
    NativeWindow(const NativeWindow&) = delete;
    NativeWindow& operator=(const NativeWindow&) = delete;

    // Makes the (hidden) window, centred on the primary monitor, and runs onCreate with
    // its contexts current. popup: borderless splash window; otherwise a window with
    // caption and frame. False without a display, without OpenGL, or when the window
    // exists already or stands for another one.
    bool Create(bool popup);

    // Shows the window and paints it at once; topmost keeps it above other windows.
    void Show(bool topmost);

    // Draws one frame through onPaint and presents it.
    void Paint();

    // Destroys the window with its contexts; runs onDestroy first.
    void Destroy();

    // Changes the size and centres the window again (over the owner when there is one).
    void SetSize(int newWidth, int newHeight);

    // Marks the window as belonging to the owner: kept above it and centred over it.
    void SetOwner(const NativeWindow* owner);

    // Paints and handles events, keeping this window's contexts current while events
    // are dispatched, until finished returns true.
    void RunModalLoop(const std::function<bool()>& finished);

    bool IsCreated() const { return window != nullptr; }
    bool ShouldClose() const;
    GLFWwindow* GetHandle() const { return window; }

    // The message box of the given kind, owned by owner when there is one; blocks until
    // it is answered. Without a display the text goes to standard error and the default
    // answer is returned.
    static Corvantis::Platform::MessageBoxResult ShowMessageBox(const NativeWindow* owner, const std::string& text,
                                                                const std::string& caption,
                                                                Corvantis::Platform::MessageBoxIcon icon,
                                                                Corvantis::Platform::MessageBoxButtons buttons);

    std::string title;
    int width = 0;
    int height = 0;
    std::function<void()> onCreate;
    std::function<void()> onPaint;
    std::function<void()> onDestroy;
    // Called for every key press (GLFW key code) while the window has input.
    std::function<void(int key)> onKeyPress;
    // The X11 window class: the title with every space replaced by "_".
    std::string className;
    // Whether the GUI receives mouse and keyboard input (message boxes do, the splash not).
    bool acceptsInput = false;

private:
    class ContextScope;

    bool createGui();
    void destroyGui();
    void centre();
    static void refreshCallback(GLFWwindow* handle);
    static void keyCallback(GLFWwindow* handle, int key, int scancode, int action, int mods);

    GLFWwindow* window = nullptr;
    bool wrapsExisting = false;
    ImGuiContext* gui = nullptr;
    GLFWwindow* ownerHandle = nullptr;
    void (*previousKeyCallback)(GLFWwindow*, int, int, int, int) = nullptr;
};
