#pragma once

#include <bitset>
#include <deque>
#include <optional>
#include <variant>

struct GLFWwindow;
struct ImGuiIO;

namespace Corvantis {

// The main window's input events, held from the windowing library's event polling
// until the frames that take them in. The GUI library and Input read keys and mouse
// buttons as states at the start of a frame, so a key pressed and let go between
// two frames (a quick tap, or any press made while a slow frame was drawn) would
// never be seen down, and two clicks would merge into one. Each frame therefore
// takes the events in the order they came, up to the first that would change a key
// or a mouse button a second time; the rest wait for the next frame, which is drawn
// at once. The pointer is read once a frame too, so a frame also stops at a pointer
// move that follows a button change (a press or a release is seen where it was
// made, and a drag starts where it was pressed), and at a release that follows a
// pointer move (a drag's last stretch is seen with the button still down).
//
// The queue sits in front of the window's input callbacks (the GUI backend's, which
// pass every event on to Input): Attach puts it there, Detach takes it away. Main
// thread only.
class InputEventQueue {
public:
    static InputEventQueue& Get();

    InputEventQueue() = default;
    InputEventQueue(const InputEventQueue&) = delete;
    InputEventQueue& operator=(const InputEventQueue&) = delete;

    // Takes the window's key, character, mouse-button, cursor, scroll, cursor-enter
    // and focus events; the callbacks installed until now get them from Deliver.
    // Call it after the GUI backend has installed its callbacks.
    void Attach(GLFWwindow* window);
    // Hands every event still held to the callbacks at once and puts them back on
    // the window. Call it before the GUI backend is shut down.
    void Detach();

    // At the start of a frame, before the GUI backend's new frame, with the frame's
    // clock reading (glfwGetTime): hands this frame's events to the callbacks. A
    // frame is requested when some are left for the next one.
    void Deliver(double now);
    // After the GUI backend's new frame: the backend reads the mouse and the clock
    // as they are now. While events are still held back, the GUI is given the mouse
    // as the delivered events left it, and the time they came at, so that a click
    // lands where it was made and a double-click stays one. So it is in a frame
    // whose events changed a mouse button: the backend reads the pointer from the
    // display, which may have moved on before its moves were polled.
    void AlignGui(ImGuiIO& io) const;

    // Whether events wait for a later frame.
    bool Holding() const { return !events.empty(); }

    // The callbacks Attach installs; each holds the event for a later Deliver.
    static void KeyCallback(GLFWwindow* window, int key, int scancode, int action, int mods);
    static void CharCallback(GLFWwindow* window, unsigned int codepoint);
    static void MouseButtonCallback(GLFWwindow* window, int button, int action, int mods);
    static void CursorPosCallback(GLFWwindow* window, double x, double y);
    static void ScrollCallback(GLFWwindow* window, double xOffset, double yOffset);
    static void CursorEnterCallback(GLFWwindow* window, int entered);
    static void WindowFocusCallback(GLFWwindow* window, int focused);

private:
    // Key codes the windowing library reports (GLFW_KEY_LAST is 348) and its mouse
    // buttons (GLFW_MOUSE_BUTTON_LAST is 7).
    static constexpr int KeySlots = 512;
    static constexpr int ButtonSlots = 8;

    struct Key {
        int key, scancode, action, mods;
    };
    struct Character {
        unsigned int codepoint;
    };
    struct Button {
        int button, action, mods;
    };
    struct Cursor {
        double x, y;
    };
    struct Scroll {
        double x, y;
    };
    struct Enter {
        int entered;
    };
    struct Focus {
        int focused;
    };
    struct Event {
        double at;
        std::variant<Key, Character, Button, Cursor, Scroll, Enter, Focus> what;
    };
    // What the window's callbacks were before Attach.
    struct Sinks {
        void (*key)(GLFWwindow*, int, int, int, int) = nullptr;
        void (*character)(GLFWwindow*, unsigned int) = nullptr;
        void (*button)(GLFWwindow*, int, int, int) = nullptr;
        void (*cursor)(GLFWwindow*, double, double) = nullptr;
        void (*scroll)(GLFWwindow*, double, double) = nullptr;
        void (*enter)(GLFWwindow*, int) = nullptr;
        void (*focus)(GLFWwindow*, int) = nullptr;
    };
    // What the events handed over in one frame did: the keys and buttons they
    // changed, and whether they moved the pointer.
    struct Taken {
        std::bitset<KeySlots> keys;
        std::bitset<ButtonSlots> buttons;
        bool moved = false;
    };

    static void hold(GLFWwindow* window, Event event);
    // Whether the event waits for the next frame after those `taken` (see above);
    // adds it to `taken` if not.
    static bool waits(const Event& event, Taken& taken);
    void hand(const Event& event);

    GLFWwindow* window = nullptr;
    Sinks sinks;
    std::deque<Event> events;
    // The state the delivered events left behind.
    std::bitset<ButtonSlots> buttonsDown;
    std::optional<Cursor> cursor;
    // Whether the events handed over in the last frame changed a mouse button.
    bool buttonChanged = false;
    // The GUI's clock: its reading in the last frame and in the one before.
    std::optional<double> guiTime;
    std::optional<double> previousGuiTime;
};

} // namespace Corvantis
