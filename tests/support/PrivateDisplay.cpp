#include "support/PrivateDisplay.h"

#include "app/platform/HelperProgram.h"
#include "support/ImagePixels.h"
#include "support/WaitUntil.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

extern char** environ;

using Corvantis::Platform::HelperProgram;

namespace {
// Each query opens a connection of its own, so that a helper thread may look while
// the test's main thread runs a window's loop.
class Connection {
public:
    explicit Connection(const std::string& name) : display(XOpenDisplay(name.c_str())) {}
    ~Connection()
    {
        if (display != nullptr)
            XCloseDisplay(display);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Display* display;
};

std::optional<Window> findViewable(Display* display, Window parent, const std::string& title)
{
    Window root = 0;
    Window parentOut = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, parent, &root, &parentOut, &children, &count) == 0)
        return std::nullopt;
    std::optional<Window> found;
    for (unsigned int i = 0; i < count && !found; ++i) {
        char* windowName = nullptr;
        XWindowAttributes attributes{};
        if (XFetchName(display, children[i], &windowName) != 0 && windowName != nullptr) {
            if (title == windowName && XGetWindowAttributes(display, children[i], &attributes) != 0 &&
                attributes.map_state == IsViewable)
                found = children[i];
            XFree(windowName);
        }
        if (!found)
            found = findViewable(display, children[i], title);
    }
    if (children != nullptr)
        XFree(children);
    return found;
}
} // namespace

PrivateDisplay::PrivateDisplay(int width, int height)
{
    int fds[2];
    if (pipe(fds) != 0)
        return;
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const std::string displayFd = std::to_string(fds[1]);
    std::vector<std::string> arguments = {"Xvfb", "-displayfd", displayFd, "-screen",    "0",
                                          screen, "-nolisten",  "tcp",     "+extension", "GLX"};
    std::vector<char*> argv = HelperProgram::ArgumentVector(arguments);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawnp(&server, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        server = -1;
        close(fds[0]);
        return;
    }

    std::string number;
    pollfd ready{fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&ready, 1, 20000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty())
        return;
    name = ":" + number;
    setenv("DISPLAY", name.c_str(), 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    unsetenv("WAYLAND_DISPLAY");
}

PrivateDisplay::~PrivateDisplay()
{
    if (server <= 0)
        return;
    kill(server, SIGTERM);
    int status = 0;
    waitpid(server, &status, 0);
}

std::optional<PrivateDisplay::WindowInfo> PrivateDisplay::WaitForWindow(const std::string& title) const
{
    Connection connection(name);
    if (connection.display == nullptr)
        return std::nullopt;
    std::optional<WindowInfo> info;
    WaitUntil(
        [&] {
            const std::optional<Window> window =
                findViewable(connection.display, DefaultRootWindow(connection.display), title);
            XWindowAttributes attributes{};
            if (!window || XGetWindowAttributes(connection.display, *window, &attributes) == 0)
                return false;
            Window child = 0;
            info.emplace();
            info->id = *window;
            info->width = attributes.width;
            info->height = attributes.height;
            XTranslateCoordinates(connection.display, *window, DefaultRootWindow(connection.display), 0, 0, &info->x,
                                  &info->y, &child);
            return true;
        },
        std::chrono::seconds(20));
    return info;
}

std::string PrivateDisplay::ClassName(unsigned long window) const
{
    Connection connection(name);
    XClassHint hint{};
    if (connection.display == nullptr || XGetClassHint(connection.display, window, &hint) == 0)
        return {};
    std::string className = hint.res_class != nullptr ? hint.res_class : "";
    XFree(hint.res_name);
    XFree(hint.res_class);
    return className;
}

unsigned long PrivateDisplay::TransientFor(unsigned long window) const
{
    Connection connection(name);
    Window owner = 0;
    if (connection.display == nullptr || XGetTransientForHint(connection.display, window, &owner) == 0)
        return 0;
    return owner;
}

void PrivateDisplay::RequestClose(unsigned long window) const
{
    Connection connection(name);
    if (connection.display == nullptr)
        return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(connection.display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(connection.display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(connection.display, window, False, NoEventMask, &event);
    XSync(connection.display, False);
}

bool PrivateDisplay::WaitForKeysDown(const std::vector<std::string>& keys) const
{
    Connection connection(name);
    if (connection.display == nullptr)
        return false;
    const auto allDown = [&] {
        char map[32] = {};
        XQueryKeymap(connection.display, map);
        for (const std::string& key : keys) {
            const KeyCode code = XKeysymToKeycode(connection.display, XStringToKeysym(key.c_str()));
            if (code == 0 || (map[code / 8] & (1 << (code % 8))) == 0)
                return false;
        }
        return true;
    };
    return WaitUntil(allDown, std::chrono::seconds(5), std::chrono::milliseconds(10));
}

std::vector<std::array<std::uint8_t, 3>> PrivateDisplay::Capture(int x, int y, int width, int height) const
{
    std::vector<std::array<std::uint8_t, 3>> pixels;
    Connection connection(name);
    if (connection.display == nullptr)
        return pixels;
    XImage* image = XGetImage(connection.display, DefaultRootWindow(connection.display), x, y,
                              static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return pixels;
    pixels = RgbPixels(image);
    XDestroyImage(image);
    return pixels;
}

bool PrivateDisplay::Xdotool(const std::vector<std::string>& arguments)
{
    std::vector<std::string> command = {"timeout", "20", "xdotool"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const std::optional<int> status = HelperProgram::Run(command);
    return status && *status == 0;
}
