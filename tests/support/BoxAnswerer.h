#pragma once

#include "support/PrivateDisplay.h"

#include <functional>
#include <string>
#include <thread>

// Answers a window from outside while the test's main thread waits in it: a helper
// thread waits for the window titled `title` to be shown, then acts on it (keys or
// clicks through xdotool, a close request). Should that fail, it asks the process to
// stop (SIGTERM, with ShutdownSignals installed), which ends the waiting box with its
// cautious answer instead of leaving the test hanging.
class BoxAnswerer {
public:
    using Action = std::function<bool(const PrivateDisplay::WindowInfo&)>;

    BoxAnswerer(const PrivateDisplay& display, std::string title, Action action);
    ~BoxAnswerer();
    BoxAnswerer(const BoxAnswerer&) = delete;
    BoxAnswerer& operator=(const BoxAnswerer&) = delete;

    // Waits for the helper; true when the window was found and the action succeeded.
    bool Succeeded();

    // Focuses the window and presses the key (an X key name such as "Return").
    static Action PressKey(const std::string& key);
    // Clicks the left button at a point given from the window's bottom right corner.
    static Action ClickFromBottomRight(int left, int up);

private:
    bool succeeded = false;
    std::thread helper;
};
