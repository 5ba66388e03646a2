/*
 * Polls a condition until a steady-clock deadline, checking once more after it, so a zero timeout
 * still checks exactly once.
 */
#include "support/WaitUntil.h"

#include <thread>

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
               std::chrono::milliseconds poll)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition())
            return true;
        std::this_thread::sleep_for(poll);
    }
    return condition();
}
