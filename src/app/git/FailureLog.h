#pragma once

#include <string>

namespace Corvantis::Git {

// Error lines of a step that is retried every frame or every scan: a failure is
// logged once, not again while it repeats word for word, and again after the step
// has succeeded in between. Not shared between threads.
class FailureLog {
public:
    // Logs the line at error level unless it repeats the last one logged.
    void Error(const std::string& line);
    // The step worked: its next failure is logged again.
    void Succeeded() { last.clear(); }

private:
    std::string last;
};

} // namespace Corvantis::Git
