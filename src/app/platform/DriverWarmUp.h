#pragma once

#include <functional>
#include <future>
#include <mutex>
#include <thread>

struct _XDisplay;
struct __GLXcontextRec;

namespace Corvantis::Platform {

// Start-up's OpenGL work on a worker: it loads the driver (by asking what renders,
// see SoftwareRenderer) while the main thread reads its files, then makes the main
// window's context ahead and readies it while the main thread makes the window.
// Readying is work the window's first frame would otherwise do on the main thread:
// where OpenGL runs on the processor, the driver sets its shader compiler up (about
// 6 ms, kept only while a context holds it), compiles the interface's programs and
// generates machine code for drawing, part of it per context (about 6 ms for the
// interface's first triangles). The caller's readying draws as the interface does,
// into an off-screen buffer on the window's configuration, so that the first frame
// finds all that made. The main window takes the context with
// WindowContext::Adopt, which refuses it when the windowing library chose another
// configuration for the window; the window then draws with its own context.
// Only with Mesa's driver (GLX_MESA_query_renderer), GLX_ARB_create_context with
// profiles and a core profile of the asked version; otherwise, or without a
// display, only the driver is loaded. Made and released on the main thread, with
// the windowing library up from before it is made until Release has returned.
class DriverWarmUp {
public:
    using Context = __GLXcontextRec*;

    DriverWarmUp();
    // Releases.
    ~DriverWarmUp();
    DriverWarmUp(const DriverWarmUp&) = delete;
    DriverWarmUp& operator=(const DriverWarmUp&) = delete;

    // Returns once the driver is loaded: SoftwareRenderer::IsInUse then answers at
    // once, and making the main window loads nothing more.
    void WaitForDriver();
    // Asks for the main window's context: a forward compatible core profile of
    // the version, on the configuration the main window's hints ask for (8-bit
    // colour channels with alpha, double buffered, no depth or stencil buffer,
    // `samples` samples a pixel). Made once the driver is loaded; then `ready` runs
    // on the worker with the context current on a small off-screen buffer and says
    // whether it readied the context (the context is destroyed when not; an
    // exception counts as not). The worker waits for what it drew to finish.
    // Once; later calls and calls after Release do nothing.
    void MakeMainContext(int major, int minor, int samples, std::function<bool()> ready);
    // Waits for the worker; the readied context, now the caller's, current
    // nowhere; null when none was asked for or could be made.
    Context TakeContext();
    // Waits for the worker; whether it made and readied the context (and has not
    // handed it over yet).
    bool Warmed();
    // Waits for the worker and destroys a context not taken. Nothing happens a
    // second time.
    void Release();

private:
    struct Request {
        int major = 0;
        int minor = 0;
        int samples = 0;
        // Empty: nothing asked.
        std::function<bool()> ready;
    };

    void work();
    void ask(Request* request);
    void makeMainContext(const Request& request);
    // Runs the caller's readying on the current context and waits for its drawing.
    static bool runReadying(const Request& request);

    std::promise<void> driverLoaded;
    std::shared_future<void> driverReady;
    std::mutex askMutex;
    bool asked = false;
    std::promise<Request> requested;
    std::future<Request> request;
    _XDisplay* display = nullptr;
    Context context = nullptr;
    // Last, so that it starts once the members above exist.
    std::jthread worker;
};

} // namespace Corvantis::Platform
