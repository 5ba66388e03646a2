#include "app/platform/XConnectionLoss.h"

#include <spdlog/spdlog.h>

#include <atomic>
#include <cassert>
#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <thread>
#include <utility>

#include <unistd.h>

// Last: the X11 headers define macros (None, Status, ...) that clash with ordinary names.
#include <X11/Xlib.h>

namespace Corvantis::Platform {

namespace {

std::atomic<bool> lost{false};
// Whether last words are given and not taken back; read by whichever thread finds
// the loss, for its log line.
std::atomic<bool> armed{false};
std::thread::id mainThread;

// Read and changed on the main thread only.
std::function<void()>& lastWords()
{
    static std::function<void()> words;
    return words;
}

[[noreturn]] void endHere()
{
    spdlog::apply_all([](const std::shared_ptr<spdlog::logger>& logger) { logger->flush(); });
    std::fflush(stdout);
    std::fflush(stderr);
    // Not exit: the destructors of what is still open would make X and OpenGL calls
    // over the dead connection.
    _exit(1);
}

// The main thread's part: the last words, if any are left, then the end. The main
// thread gets here once at most, since it does not come back.
[[noreturn]] void speakAndEnd()
{
    std::function<void()> words = std::exchange(lastWords(), nullptr);
    armed = false;
    if (words) {
        try {
            words();
        } catch (const std::exception& exception) {
            spdlog::error("Storing before the end failed: {}", exception.what());
        }
    }
    endHere();
}

void logLoss(Display* display)
{
    const char* name = display != nullptr ? DisplayString(display) : nullptr;
    spdlog::error("The connection to the X server {} was lost; {}",
                  name != nullptr && name[0] != '\0' ? name : "(unknown)",
                  armed ? "the editor stores what it keeps and ends"
                        : "the editor ends (what it keeps is stored already, or it holds nothing yet)");
}

int onLoss(Display* display)
{
    if (!lost.exchange(true))
        logLoss(display);
    if (std::this_thread::get_id() == mainThread)
        speakAndEnd();
    // Xlib holds the display's lock for this thread while its handler runs; the main
    // thread's next X call would wait for it for ever, and never get to EndIfLost.
    XUnlockDisplay(display);
    for (;;)
        pause();
}

} // namespace

void XConnectionLoss::Install()
{
    mainThread = std::this_thread::get_id();
    XSetIOErrorHandler(&onLoss);
    // A request written into the connection the server has closed would end the
    // process by SIGPIPE before Xlib could tell the handler; ignored, the write
    // fails and Xlib calls it. (Other writes then fail the same way: to a closed
    // pipe of standard output, say, where the editor only loses those lines.)
    std::signal(SIGPIPE, SIG_IGN);
}

void XConnectionLoss::SetLastWords(std::function<void()> words)
{
    armed = static_cast<bool>(words);
    lastWords() = std::move(words);
}

void XConnectionLoss::TakeBackLastWords() { SetLastWords(nullptr); }

void XConnectionLoss::EndIfLost()
{
    // Looked at every frame: one load while the display is there (and in a process
    // that never installed the handler, where nothing can be lost).
    if (!lost.load())
        return;
    const bool onMain = std::this_thread::get_id() == mainThread;
    assert(onMain && "the last words run on the main thread only");
    if (onMain)
        speakAndEnd();
}

bool XConnectionLoss::Lost() { return lost.load(); }

} // namespace Corvantis::Platform
