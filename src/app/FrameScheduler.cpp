/*
 * Keeps the flags shared with other threads under the mutex, and the timed requests and checks on
 * the loop's thread alone. Each frame, BeginFrame clears what that frame answers. Between frames
 * the loop asks FrameDue and NextDeadline, and brackets its blocking wait with BeginWait and
 * EndWait. RequestFrame from another thread calls the waker at most once per wait, and EndWait
 * holds the loop until that call has returned.
 */
#include "app/FrameScheduler.h"

#include <algorithm>
#include <utility>

namespace Corvantis {

FrameScheduler& FrameScheduler::Get()
{
    static FrameScheduler instance;
    return instance;
}

void FrameScheduler::RequestFrame()
{
    {
        std::lock_guard lock(mutex);
        requested = true;
        // One wake per wait is enough; a waker that itself ends up here (say, by
        // logging) finds the wait woken already.
        if (!waiting || woken || !waker)
            return;
        woken = true;
        ++wakesUnderWay;
    }
    // Outside the lock: the waker talks to the display server.
    waker();
    {
        std::lock_guard lock(mutex);
        --wakesUnderWay;
    }
    // Wakes EndWait, which stays blocked until this count is back to zero, so no waker call
    // outlives the wait.
    wakesDone.notify_all();
}

void FrameScheduler::RequestFrameIn(double seconds)
{
    // Timed from the frame's start, not from the call: RequestFrameIn(0.5) in a frame begun at
    // 10.0 is due at 10.5.
    const double at = frameStart + std::max(seconds, 0.0);
    frameAt = frameAt ? std::min(*frameAt, at) : at;
}

void FrameScheduler::CheckEvery(double period, std::function<bool()> changed)
{
    checks.push_back({frameStart + period, period, std::move(changed)});
}

void FrameScheduler::NoteInput() { settleFrames = SettleFrames; }

void FrameScheduler::BeginFrame(double now)
{
    {
        std::lock_guard lock(mutex);
        requested = false;
    }
    frameStart = now;
    settleFrames = std::max(settleFrames - 1, 0);
    frameAt.reset();
    checks.clear();
}

bool FrameScheduler::FrameDue(double now)
{
    {
        std::lock_guard lock(mutex);
        if (requested)
            return true;
    }
    if (settleFrames > 0 || (frameAt && *frameAt <= now))
        return true;
    bool changed = false;
    for (Check& check : checks) {
        if (check.at > now)
            continue;
        // Once one check has reported a change, the later ones are not asked, though their times
        // still move on.
        changed = changed || check.changed();
        // Not every period missed while the loop was busy: once, from now.
        check.at = now + check.period;
    }
    return changed;
}

std::optional<double> FrameScheduler::NextDeadline() const
{
    std::optional<double> next = frameAt;
    for (const Check& check : checks)
        next = next ? std::min(*next, check.at) : check.at;
    return next;
}

bool FrameScheduler::BeginWait()
{
    std::lock_guard lock(mutex);
    // A request since BeginFrame means drawing at once instead of waiting.
    if (requested)
        return false;
    waiting = true;
    woken = false;
    return true;
}

void FrameScheduler::EndWait()
{
    std::unique_lock lock(mutex);
    waiting = false;
    wakesDone.wait(lock, [this] { return wakesUnderWay == 0; });
}

void FrameScheduler::SetWaker(std::function<void()> wake)
{
    std::lock_guard lock(mutex);
    waker = std::move(wake);
}

} // namespace Corvantis
