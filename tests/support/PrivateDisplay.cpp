/*
 * Runs a private Xvfb server and queries it. The constructor spawns Xvfb with -displayfd, reads
 * the display number it writes into a pipe and makes that the process's DISPLAY; the destructor
 * terminates and reaps the server. Every query opens its own XConnection to that display name and
 * closes it on return, so queries keep no X state between calls. findViewable searches the window
 * tree for a viewable window with a given title.
 */
#include "support/PrivateDisplay.h"

#include "app/platform/HelperProgram.h"
#include "support/ImagePixels.h"
#include "support/StartedProcesses.h"
#include "support/WaitUntil.h"
#include "support/XConnection.h"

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
// Windows that go away while the tree is walked (the program under test makes and
// destroys windows of its own as it starts) are passed over.
std::optional<Window> findViewable(Display* display, Window parent, const std::string& title)
{
    Window root = 0;
    Window parentOut = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // Zero on failure, such as when the window was destroyed meanwhile.
    if (XQueryTree(display, parent, &root, &parentOut, &children, &count) == 0)
        return std::nullopt;
    std::optional<Window> found;
    // Depth first: each child is checked, then its subtree, before its next sibling, and the first
    // match ends the loop.
    for (unsigned int i = 0; i < count && !found; ++i) {
        char* windowName = nullptr;
        XWindowAttributes attributes{};
        // XFetchName reads WM_NAME; the name it returns is freed with XFree whether or not it
        // matched.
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
    // Screen 0 of that size at 24 bits depth, for example 1920x1080x24.
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // -displayfd makes Xvfb choose a free display number and write it, ending in a newline, to
    // this descriptor, which the child inherits.
    const std::string displayFd = std::to_string(fds[1]);
    // Without -noreset the server starts over whenever its last client leaves, and a
    // program started in that moment (the next editor of a test) cannot connect.
    std::vector<std::string> arguments = {"Xvfb",      "-displayfd", displayFd,  "-screen",    "0",  screen,
                                          "-nolisten", "tcp",        "-noreset", "+extension", "GLX"};
    std::vector<char*> argv = HelperProgram::ArgumentVector(arguments);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    // The child's stdout and stderr go to /dev/null, and the read end is closed in the child so
    // only the parent reads the pipe.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawnp(&server, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its copy of the write end so that, once the server's copy is gone, read
    // sees end of file instead of waiting.
    close(fds[1]);
    if (spawned != 0) {
        // -1 marks that there is no server, so the destructor does nothing.
        server = -1;
        close(fds[0]);
        return;
    }
    StartedProcesses::Add(server, SIGTERM);

    std::string number;
    pollfd ready{fds[0], POLLIN, 0};
    char c = 0;
    // Reads one byte at a time until the newline, and each wait for a byte lasts at most 20 s; end
    // of file or an error stops the loop. Xvfb writing 3 and a newline gives the name ":3".
    while (poll(&ready, 1, 20000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    // Without a number the display stays not Ok, but the spawned server is still stopped by the
    // destructor.
    if (number.empty())
        return;
    name = ":" + number;
    // Overwrites any inherited DISPLAY, so later connections and programs that inherit the
    // environment use this server. LIBGL_ALWAYS_SOFTWARE makes Mesa render in software, and
    // removing WAYLAND_DISPLAY keeps toolkits from choosing a Wayland session.
    setenv("DISPLAY", name.c_str(), 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    unsetenv("WAYLAND_DISPLAY");
}

PrivateDisplay::~PrivateDisplay()
{
    // 0 or -1 means nothing was spawned.
    if (server <= 0)
        return;
    kill(server, SIGTERM);
    StartedProcesses::Remove(server);
    int status = 0;
    // Waits for the server to exit and reaps it.
    waitpid(server, &status, 0);
}

std::optional<PrivateDisplay::WindowInfo> PrivateDisplay::WaitForWindow(const std::string& title) const
{
    XConnection connection(name);
    Display* display = connection.Get();
    if (display == nullptr)
        return std::nullopt;
    std::optional<WindowInfo> info;
    // The lambda is tried again until it returns true or 20 s pass; info keeps the one success.
    WaitUntil(
        [&] {
            const std::optional<Window> window = findViewable(display, DefaultRootWindow(display), title);
            XWindowAttributes attributes{};
            if (!window || XGetWindowAttributes(display, *window, &attributes) == 0)
                return false;
            WindowInfo found;
            found.id = *window;
            found.width = attributes.width;
            found.height = attributes.height;
            Window child = 0;
            // Window attributes give x and y relative to the parent, which may be a window
            // manager's frame; translating the origin to the root gives screen coordinates.
            if (XTranslateCoordinates(display, *window, DefaultRootWindow(display), 0, 0, &found.x, &found.y, &child) ==
                False)
                return false;
            info = found;
            return true;
        },
        std::chrono::seconds(20));
    return info;
}

std::string PrivateDisplay::ClassName(unsigned long window) const
{
    XConnection connection(name);
    XClassHint hint{};
    if (!connection.Ok() || XGetClassHint(connection.Get(), window, &hint) == 0)
        return {};
    // XGetClassHint allocates both strings, and each is freed with XFree.
    std::string className = hint.res_class != nullptr ? hint.res_class : "";
    XFree(hint.res_name);
    XFree(hint.res_class);
    return className;
}

unsigned long PrivateDisplay::TransientFor(unsigned long window) const
{
    XConnection connection(name);
    Window owner = 0;
    if (!connection.Ok() || XGetTransientForHint(connection.Get(), window, &owner) == 0)
        return 0;
    return owner;
}

bool PrivateDisplay::RequestClose(unsigned long window) const
{
    XConnection connection(name);
    Display* display = connection.Get();
    if (display == nullptr)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    // WM_PROTOCOLS with WM_DELETE_WINDOW in the first data word and a timestamp in the second is
    // the ICCCM close request. Interning with False creates the atoms if they do not exist yet.
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask, the server sends the event to the client that created the window.
    XSendEvent(display, window, False, NoEventMask, &event);
    // True unless the connection's WindowGone reports the window gone.
    return !connection.WindowGone();
}

bool PrivateDisplay::DestroyWindow(unsigned long window) const
{
    XConnection connection(name);
    Display* display = connection.Get();
    if (display == nullptr)
        return false;
    XDestroyWindow(display, window);
    return !connection.WindowGone();
}

bool PrivateDisplay::WaitForKeysDown(const std::vector<std::string>& keys) const
{
    XConnection connection(name);
    Display* display = connection.Get();
    if (display == nullptr)
        return false;
    const auto allDown = [&] {
        char map[32] = {};
        // 32 bytes with one bit per keycode from 0 to 255: keycode 37 is bit 5 of byte 4.
        XQueryKeymap(display, map);
        for (const std::string& key : keys) {
            // An unknown key name gives keycode 0, which counts as not down.
            const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(key.c_str()));
            if (code == 0 || (map[code / 8] & (1 << (code % 8))) == 0)
                return false;
        }
        return true;
    };
    // Checked every 10 ms, for up to 5 s.
    return WaitUntil(allDown, std::chrono::seconds(5), std::chrono::milliseconds(10));
}

std::vector<std::array<std::uint8_t, 3>> PrivateDisplay::Capture(int x, int y, int width, int height) const
{
    std::vector<std::array<std::uint8_t, 3>> pixels;
    XConnection connection(name);
    Display* display = connection.Get();
    if (display == nullptr)
        return pixels;
    // Read from the root window, so windows show as they overlap on the screen.
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return pixels;
    pixels = RgbPixels(image);
    XDestroyImage(image);
    return pixels;
}

bool PrivateDisplay::Xdotool(const std::vector<std::string>& arguments)
{
    // timeout ends xdotool after 20 s, and its non-zero exit status then reads as failure.
    std::vector<std::string> command = {"timeout", "20", "xdotool"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const std::optional<int> status = HelperProgram::Run(command);
    // An empty status is false as well.
    return status && *status == 0;
}
