#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace Corvantis {

// Decides when the editor's frame loop draws. An editor whose screen does not
// change presents nothing: its loop waits for the windowing library's events
// instead of drawing the same frame again. Whatever changes the screen says so
// here:
// - input and window events (NoteInput): the frames after one are drawn, as the
//   GUI library needs a few to settle (hover, popups, windows sizing themselves);
// - whatever hands the main thread something to show, from any thread (a log
//   line, a finished thumbnail, a worker's progress): RequestFrame, which wakes a
//   waiting loop;
// - whatever moves while it is shown (an animation preview, a progress bar that
//   sweeps): RequestFrame in each frame that draws it;
// - whatever is timed (a countdown, a notice that closes itself): RequestFrameIn
//   in each frame that shows it;
// - whatever can only be found out by looking (the files of a folder):
//   CheckEvery, a test the loop runs between frames, drawing only when it says
//   that something changed.
// Timed requests and checks belong to the frame that made them: the next frame
// drops them, and makes them again if it still shows what they are for.
//
// The clock is the loop's (seconds, any origin, never going back), passed in, so
// any clock (and a fake one in tests) works. RequestFrame may be called from any
// thread; everything else belongs to the loop's thread.
class FrameScheduler {
public:
    // Frames drawn after an input or window event.
    static constexpr int SettleFrames = 3;

    static FrameScheduler& Get();

    FrameScheduler() = default;
    FrameScheduler(const FrameScheduler&) = delete;
    FrameScheduler& operator=(const FrameScheduler&) = delete;

    // The next frame is drawn; a loop that waits is woken (through the waker).
    // Any thread, also from inside a frame.
    void RequestFrame();
    // A frame is drawn once `seconds` have passed since the current frame began
    // (at once when 0 or less). The earliest request of a frame counts.
    void RequestFrameIn(double seconds);
    // `changed` is asked every `period` seconds, from `period` after the current
    // frame began, while no frame is drawn; a frame is drawn when it answers true.
    // It runs on the loop's thread between frames, so it may read what the frame
    // drew from; it must be cheap.
    void CheckEvery(double period, std::function<bool()> changed);
    // An input or window event arrived: the next SettleFrames frames are drawn.
    void NoteInput();

    // The loop's side. At the start of every frame, with the clock's reading:
    // takes the requests that this frame answers.
    void BeginFrame(double now);
    // Whether a frame is due now; runs the checks whose time has come.
    bool FrameDue(double now);
    // When a frame or a check is due next, if anything is timed.
    std::optional<double> NextDeadline() const;

    // Around the loop's blocking wait for events: BeginWait says whether to wait
    // at all (false when a frame was asked for meanwhile); from then until EndWait,
    // RequestFrame calls the waker once, which must make the wait return (an event
    // posted to the windowing library). EndWait returns once no call of the waker
    // is under way any more.
    bool BeginWait();
    void EndWait();
    // How a waiting loop is woken; empty for none. The loop's thread, not while
    // waiting.
    void SetWaker(std::function<void()> wake);

private:
    struct Check {
        double at = 0.0;
        double period = 0.0;
        std::function<bool()> changed;
    };

    // Shared with other threads, under the mutex.
    mutable std::mutex mutex;
    std::condition_variable wakesDone;
    bool requested = false;
    bool waiting = false;
    bool woken = false;
    int wakesUnderWay = 0;
    std::function<void()> waker;

    // The loop's thread only.
    double frameStart = 0.0;
    int settleFrames = 0;
    std::optional<double> frameAt;
    std::vector<Check> checks;
};

} // namespace Corvantis
