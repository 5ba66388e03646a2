#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// An X server of the test's own (Xvfb with software OpenGL), made the process's
// DISPLAY: windows, focus, pointer and key state of one test cannot disturb another
// running at the same time. It stays ready however many programs come and go on it
// (it does not start over when the last one leaves). Also looks at the screen the
// way a user would. The server ends with this object, or with the program however
// it ends (see StartedProcesses).
class PrivateDisplay {
public:
    struct WindowInfo {
        unsigned long id = 0;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    explicit PrivateDisplay(int width = 1920, int height = 1080);
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    bool Ok() const { return !name.empty(); }
    const std::string& Name() const { return name; }

    // Each look at the screen is made on a connection of its own (see XConnection),
    // so that a helper thread may look while the test's main thread runs a
    // window's loop. A window that goes away meanwhile ends no process.

    // Waits (up to 20 s) for a viewable top-level window with this exact title.
    std::optional<WindowInfo> WaitForWindow(const std::string& title) const;
    // The window's WM_CLASS class name and its WM_TRANSIENT_FOR owner (0 when none);
    // empty and 0 also when the window is gone.
    std::string ClassName(unsigned long window) const;
    unsigned long TransientFor(unsigned long window) const;
    // What the window manager's close button would send; false when the window is gone.
    bool RequestClose(unsigned long window) const;
    // Destroys the window as another program may (no close request comes first);
    // false when it was gone already.
    bool DestroyWindow(unsigned long window) const;

    // Waits (up to 5 s) until every named key (X key names such as "Control_L") is down.
    bool WaitForKeysDown(const std::vector<std::string>& keys) const;

    // RGB bytes of a screen rectangle, rows from the top, as shown on the screen.
    std::vector<std::array<std::uint8_t, 3>> Capture(int x, int y, int width, int height) const;

    // Runs xdotool against this display; true when it succeeded.
    static bool Xdotool(const std::vector<std::string>& arguments);

private:
    pid_t server = -1;
    std::string name;
};
