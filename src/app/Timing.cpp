#include "app/Timing.h"

void Timing::Update(double now, bool playing)
{
    deltaTime = now - lastTime;
    lastTime = now;
    // A clock that did not advance (or went back) gives no meaningful rate. The
    // small bias keeps a 20 ms frame at 50 despite the clock's binary rounding.
    fps = deltaTime > 0.0 ? static_cast<int>(1.0 / deltaTime + 1e-9) : 0;
    frameTimeMs = static_cast<float>(deltaTime * 1000.0);
    if (autosaveEnabled && !playing)
        UpdateAutosave();
}

void Timing::UpdateAutosave() { advanceAutosave(deltaTime); }

void Timing::ResumeAfterIdle(double now, double frameSeconds, bool playing)
{
    const double resumeFrom = now - frameSeconds;
    const double idle = resumeFrom - lastTime;
    if (idle <= 0.0)
        return;
    lastTime = resumeFrom;
    if (autosaveEnabled && !playing)
        advanceAutosave(idle);
}

void Timing::advanceAutosave(double seconds)
{
    autosaveRemaining -= static_cast<float>(seconds);
    autosaveElapsed += static_cast<float>(seconds);
    if (autosaveElapsed >= autosaveInterval) {
        if (onAutosave)
            onAutosave();
        autosaveRemaining = autosaveInterval;
        autosaveElapsed = 0.0f;
    }
}
