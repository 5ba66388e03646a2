#pragma once

#include <chrono>
#include <functional>

// Asks the condition every `poll` until it holds or the timeout has passed, and
// once more at the deadline; true when it held. For tests that wait on another
// process or thread: a condition with a deadline instead of a fixed sleep.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
               std::chrono::milliseconds poll = std::chrono::milliseconds(20));
