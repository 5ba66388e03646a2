#pragma once

#include <array>
#include <cstdint>

struct GLFWwindow;

// Keyboard and mouse state of the main window as the windowing library reports it:
// keys and buttons down now and at the previous update, the cursor and its
// movement, and the wheel offsets summed since the last reset. Main thread only.
class Input {
public:
    static constexpr int KeyCount = 512;
    static constexpr int MouseButtonCount = 8;

    static Input& Get();
    // For tests: every key and button up, the cursor at the origin, no window.
    static void ResetForTesting();

    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // Installs the key, mouse-button, cursor and scroll callbacks on the window.
    // Call it before the GUI backend is initialised on that window: the backend
    // then passes every event on to these.
    void AttachWindow(GLFWwindow* window);
    GLFWwindow* GetWindow() const { return window; }

    // Makes the current states the previous ones and measures the cursor movement.
    void Update();
    void ResetScroll();

    // Codes outside the tables (GLFW reports unknown keys as -1) read as up.
    bool IsKeyDown(int key) const;
    bool IsKeyHeld(int key) const;
    bool IsKeyReleased(int key) const;
    bool IsMouseButtonDown(int button) const;
    bool IsMouseButtonPressed(int button) const;
    bool IsMouseButtonReleased(int button) const;
    // Some key or mouse button is down now.
    bool IsAnyDown() const;

    double GetMouseX() const { return cursorX; }
    double GetMouseY() const { return cursorY; }
    double GetMouseDeltaX() const { return deltaX; }
    double GetMouseDeltaY() const { return deltaY; }
    double GetScrollX() const { return scrollX; }
    double GetScrollY() const { return scrollY; }

    // The callbacks AttachWindow installs; they update the one Input, and each
    // event asks the frame scheduler for the frames that show what it changed.
    static void KeyCallback(GLFWwindow* window, int key, int scancode, int action, int mods);
    static void MouseButtonCallback(GLFWwindow* window, int button, int action, int mods);
    static void CursorPosCallback(GLFWwindow* window, double x, double y);
    static void ScrollCallback(GLFWwindow* window, double xOffset, double yOffset);

private:
    Input() = default;

    static bool isKey(int key) { return key >= 0 && key < KeyCount; }
    static bool isButton(int button) { return button >= 0 && button < MouseButtonCount; }
    static void applyAction(std::uint8_t& state, int action);

    std::array<std::uint8_t, KeyCount> keys{};
    std::array<std::uint8_t, MouseButtonCount> buttons{};
    double cursorX = 0.0, cursorY = 0.0;
    double deltaX = 0.0, deltaY = 0.0;
    double previousX = 0.0, previousY = 0.0;
    double scrollX = 0.0, scrollY = 0.0;
    std::array<std::uint8_t, KeyCount> previousKeys{};
    std::array<std::uint8_t, MouseButtonCount> previousButtons{};
    GLFWwindow* window = nullptr;
};
