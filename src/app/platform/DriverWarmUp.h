#pragma once

#include <future>
#include <thread>

struct _XDisplay;
struct __GLXcontextRec;

namespace Corvantis::Platform {

// Start-up's OpenGL work on a worker: it loads the driver (by asking what renders,
// see SoftwareRenderer), then sets up the driver's shader compiler on a context of
// its own, while the main thread reads its files and makes the main window.
// Mesa sets its shader compiler up once for the process, which the first shader
// compiled pays for: about 6 ms when OpenGL runs on the processor, on the main
// thread in the first frame otherwise. It keeps that set-up only while some
// context holds it, so the worker's context stays until Release, to be called
// once the main context has compiled its first programs.
// With a driver other than Mesa's (no GLX_MESA_query_renderer), one without core
// profile 3.3 or GLX_ARB_create_context, or without a display, only the driver is
// loaded. Made and released on the main thread, with the windowing library up
// from before it is made until Release has returned.
class DriverWarmUp {
public:
    DriverWarmUp();
    // Releases.
    ~DriverWarmUp();
    DriverWarmUp(const DriverWarmUp&) = delete;
    DriverWarmUp& operator=(const DriverWarmUp&) = delete;

    // Returns once the driver is loaded: SoftwareRenderer::IsInUse then answers at
    // once, and making the main window loads nothing more.
    void WaitForDriver();
    // Waits for the worker; true when it made its context and compiled on it.
    bool Warmed();
    // Waits for the worker and destroys its context. Nothing happens a second time.
    void Release();

private:
    void work();
    void warmCompiler();

    std::promise<void> driverLoaded;
    std::shared_future<void> driverReady;
    _XDisplay* display = nullptr;
    __GLXcontextRec* context = nullptr;
    bool compiled = false;
    // Last, so that it starts once the members above exist.
    std::jthread worker;
};

} // namespace Corvantis::Platform
