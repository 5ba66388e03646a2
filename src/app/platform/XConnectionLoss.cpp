#include "app/platform/XConnectionLoss.h"

#include <spdlog/spdlog.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <utility>

#include <unistd.h>

// Last: the X11 headers define macros (None, Status, ...) that clash with ordinary names.
#include <X11/Xlib.h>

namespace Corvantis::Platform {

namespace {

std::atomic<bool> lost{false};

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

int onLoss(Display* display)
{
    if (lost.exchange(true)) {
        // Another thread found the loss first and ends the process.
        for (;;)
            pause();
    }
    const char* name = display != nullptr ? DisplayString(display) : nullptr;
    spdlog::error("The connection to the X server {} was lost; the editor stores what it keeps and ends",
                  name != nullptr && name[0] != '\0' ? name : "(unknown)");
    if (lastWords()) {
        try {
            lastWords()();
        } catch (const std::exception& exception) {
            spdlog::error("Storing before the end failed: {}", exception.what());
        }
    }
    endHere();
}

} // namespace

void XConnectionLoss::Install() { XSetIOErrorHandler(&onLoss); }

void XConnectionLoss::SetLastWords(std::function<void()> words) { lastWords() = std::move(words); }

bool XConnectionLoss::Lost() { return lost.load(); }

} // namespace Corvantis::Platform
