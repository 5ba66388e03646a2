/*
 * Runs a window's answer on a helper thread that starts as soon as the object is made. Succeeded
 * and the destructor both join that thread. Shutdown signals are installed before the thread
 * exists, so a SIGTERM the helper raises reaches the handler and not the default action.
 */
#include "support/BoxAnswerer.h"

#include "app/platform/ShutdownSignals.h"

#include <csignal>

using Corvantis::Platform::ShutdownSignals;

BoxAnswerer::BoxAnswerer(const PrivateDisplay& display, std::string title, Action action)
{
    ShutdownSignals::Install();
    // The display is captured by reference and must outlive the helper; the title and the action
    // are moved into the thread.
    helper = std::thread([this, &display, title = std::move(title), action = std::move(action)] {
        const std::optional<PrivateDisplay::WindowInfo> window = display.WaitForWindow(title);
        // The helper writes this flag; Succeeded reads it only after the join, which orders the
        // write before the read.
        succeeded = window && action(*window);
        if (!succeeded)
            std::raise(SIGTERM);
    });
}

BoxAnswerer::~BoxAnswerer()
{
    if (helper.joinable())
        helper.join();
}

bool BoxAnswerer::Succeeded()
{
    if (helper.joinable())
        helper.join();
    return succeeded;
}

BoxAnswerer::Action BoxAnswerer::PressKey(const std::string& key)
{
    return [key](const PrivateDisplay::WindowInfo& window) {
        // The window id goes to xdotool in decimal; windowfocus with --sync waits until the focus
        // has moved before the key is sent.
        return PrivateDisplay::Xdotool({"windowfocus", "--sync", std::to_string(window.id), "key", key});
    };
}

BoxAnswerer::Action BoxAnswerer::ClickFromBottomRight(int left, int up)
{
    return [left, up](const PrivateDisplay::WindowInfo& window) {
        // Coordinates are relative to the window: in a 400 x 300 window, left 20 and up 10 clicks
        // at (380,290).
        return PrivateDisplay::Xdotool({"mousemove", "--window", std::to_string(window.id),
                                        std::to_string(window.width - left), std::to_string(window.height - up),
                                        "click", "1"});
    };
}
