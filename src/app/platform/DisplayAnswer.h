#pragma once

#include <mutex>
#include <optional>

struct _XDisplay;

namespace Corvantis::Platform {

// An answer about the windowing library's X display that holds for the whole run
// (what renders, which GLX extensions there are): asked the first time it is
// wanted while the library is up, then given from memory. Without a display it is
// false and not kept, so a later question, once the library is up, still asks.
// Safe from any thread: a second caller waits for the first one's question.
class DisplayAnswer {
public:
    using Question = bool (*)(_XDisplay* display);

    explicit DisplayAnswer(Question question) : question(question) {}

    bool Get();

private:
    Question question;
    std::mutex mutex;
    std::optional<bool> answer;
};

} // namespace Corvantis::Platform
